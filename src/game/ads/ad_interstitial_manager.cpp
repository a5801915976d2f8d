/*
 * Decides whether a press of Continue pays at once or shows an ad first. With ads on, on_start
 * loads the interstitial; Continue then reads the stored counter and either presses the scene's
 * ButtonManager or shows the ad, whose closing report presses it later. The free functions are
 * shared with the rewarded-video manager, so both reach the payout through the same ButtonManager.
 */
#include "game/ads/ad_interstitial_manager.hpp"

#include <limits>

#include "game/match_display/button_manager.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/audio.hpp"
#include "platform/fields.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"

namespace ga {

void continue_button(Scene& scene) {
    if (auto* buttons = scene.find_component<ButtonManager>()) buttons->ContinueBtn();
}

void watch_ads_button(Scene& scene) {
    if (auto* buttons = scene.find_component<ButtonManager>()) buttons->WatchAdsBtn();
}

void mute_sound_manager(Object* sound_manager) {
    if (!sound_manager) return;
    if (auto* source = sound_manager->get_component<AudioSource>()) source->mute = true;
}

void AdInterstitialManager::visit_fields(FieldVisitor& v) {
    v("interstitial", interstitial);
    v("_soundManager", _soundManager);
}

bool AdInterstitialManager::invoke(std::string_view operation, const std::vector<OpArg>& args) {
    if (!args.empty() || operation != "Continue") return false;
    Continue();
    return true;
}

void AdInterstitialManager::on_start() {
    if (services().prefs().get_int(keys::kEnableAds) == 1) RequestInterstitial();
}

void AdInterstitialManager::RequestInterstitial() {
    AdService& ads = services().ads();
    interstitial = ads.create_interstitial(ads.settings().interstitial_unit_id);
    // The pointer is boxed so that the handlers can hold it weakly: lock() fails once this
    // component is gone, and a second request would expire the first one's handle.
    alive_ = std::make_shared<AdInterstitialManager*>(this);
    std::weak_ptr<AdInterstitialManager*> self = alive_;
    // Both handlers are attached before load(), so no report can arrive while nothing listens.
    interstitial->on_failed_to_load([self](const AdReport& r) {
        if (auto m = self.lock()) (*m)->HandleOnAdFailedToLoad(r);
    });
    interstitial->on_closed([self](const AdReport& r) {
        if (auto m = self.lock()) (*m)->HandleOnAdClosed(r);
    });
    interstitial->load();
}

void AdInterstitialManager::HandleOnAdFailedToLoad(const AdReport&) { continue_button(scene()); }

void AdInterstitialManager::HandleOnAdClosed(const AdReport&) { continue_button(scene()); }

void AdInterstitialManager::Continue() {
    Prefs& prefs = services().prefs();
    // Every value but 1 takes the ads-off way: a stored value other than 0
    // or 1 would otherwise leave the button doing nothing at all.
    if (prefs.get_int(keys::kEnableAds) != 1) {
        continue_button(scene());
        return;
    }
    const std::int32_t c = prefs.get_int(keys::kPlayInterstitial);
    if (c == 3) {
        if (interstitial && interstitial->is_loaded()) {
            interstitial->show();
            mute_sound_manager(_soundManager);
            prefs.set_int(keys::kPlayInterstitial, 0);
        }
    } else {
        continue_button(scene());
        if (interstitial) interstitial->destroy();
    }
    // The counter stops at the largest 32-bit value instead of wrapping.
    const std::int32_t now = prefs.get_int(keys::kPlayInterstitial);
    // Read again, not taken from c, because the show branch has just stored 0. That press
    // therefore leaves 1, the next ones find 1, 2 and 3, and the third of them can show an ad
    // again; c + 1 would store 4.
    if (now < std::numeric_limits<std::int32_t>::max()) prefs.set_int(keys::kPlayInterstitial, now + 1);
}

}  // namespace ga
