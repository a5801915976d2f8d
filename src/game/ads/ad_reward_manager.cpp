/*
 * Turns the reports of a shared video into a payout by way of two flags. The reward and close
 * handlers only set flags, which on_frame turns into a press on the scene's ButtonManager; a
 * failed load presses Continue directly. WatchAds can show the video only if on_start ran with ads
 * on, since that is where the video is fetched, the handlers are attached and the load begins.
 */
#include "game/ads/ad_reward_manager.hpp"

#include "game/ads/ad_interstitial_manager.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/fields.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"

namespace ga {

void AdRewardManager::visit_fields(FieldVisitor& v) {
    v("_adRewardClosed", _adRewardClosed);
    v("_adRewardWatched", _adRewardWatched);
    v("_soundManager", _soundManager);
    v("rewardBasedVideo", rewardBasedVideo);
}

bool AdRewardManager::invoke(std::string_view operation, const std::vector<OpArg>& args) {
    if (!args.empty() || operation != "WatchAds") return false;
    WatchAds();
    return true;
}

bool AdRewardManager::ads_on() const { return services().prefs().get_int(keys::kEnableAds) == 1; }

void AdRewardManager::on_start() {
    if (!ads_on()) return;
    rewardBasedVideo = &services().ads().rewarded_video();
    alive_ = std::make_shared<AdRewardManager*>(this);
    std::weak_ptr<AdRewardManager*> self = alive_;
    rewardBasedVideo->on_failed_to_load([self](const AdReport& r) {
        if (auto m = self.lock()) (*m)->HandleRewardBasedVideoFailedToLoad(r);
    });
    rewardBasedVideo->on_rewarded([self](const AdReport& r) {
        if (auto m = self.lock()) (*m)->HandleRewardBasedVideoRewarded(r);
    });
    rewardBasedVideo->on_closed([self](const AdReport& r) {
        if (auto m = self.lock()) (*m)->HandleRewardBasedVideoClosed(r);
    });
    RequestRewardBasedVideo();
}

void AdRewardManager::RequestRewardBasedVideo() {
    // Dereferences rewardBasedVideo unchecked, so it may run only after on_start has set it.
    if (ads_on()) rewardBasedVideo->load(services().ads().settings().rewarded_unit_id);
}

void AdRewardManager::HandleRewardBasedVideoFailedToLoad(const AdReport&) { continue_button(scene()); }

void AdRewardManager::HandleRewardBasedVideoRewarded(const AdReport&) { _adRewardWatched = true; }

void AdRewardManager::HandleRewardBasedVideoClosed(const AdReport&) {
    // A close that follows the reward leaves this flag clear, so a watched video does not count as
    // abandoned.
    if (!_adRewardWatched) _adRewardClosed = true;
}

// The reward poll: the payout happens here, on the frame loop.
void AdRewardManager::on_frame() {
    if (!ads_on()) return;
    // The reward is tested first: should the close be reported before the reward, both flags end
    // up set and the double payout's button is the one pressed from then on.
    if (_adRewardWatched) {
        watch_ads_button(scene());
    } else if (_adRewardClosed) {
        continue_button(scene());
    }
}

void AdRewardManager::WatchAds() {
    // Read once so that both tests below see the same answer, and one press cannot both show the
    // video and pay directly. The pointer is still null when ads were off at on_start and switched
    // on since.
    const bool on = ads_on();
    if (on && rewardBasedVideo && rewardBasedVideo->is_loaded()) {
        if (auto* interstitials = scene().find_component<AdInterstitialManager>();
            interstitials && interstitials->interstitial)
            interstitials->interstitial->destroy();
        mute_sound_manager(_soundManager);
        rewardBasedVideo->show();
    }
    // Every value but 1 takes the ads-off way (see AdInterstitialManager::Continue).
    if (!on) watch_ads_button(scene());
}

}  // namespace ga
