/*
 * Requests the menu's top banner according to how the device is held. Two flags record which
 * requests were made, and nothing here clears them. The ads setting is read again at every step,
 * so switching it off stops further requests but leaves a banner that is already up. Each request
 * destroys the previous banner before a new one is created.
 */
#include "game/ads/ad_banner_manager.hpp"

#include "game/ads/ad_interstitial_manager.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/fields.hpp"
#include "platform/input.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"

namespace ga {

void AdBannerManager::visit_fields(FieldVisitor& v) {
    v("bannerViewTop", bannerViewTop);
    v("bannerViewBottom", bannerViewBottom);
    v("_portret", _portret);
    v("_landscape", _landscape);
    v("adUnitIdTop", adUnitIdTop);
    v("adUnitIdBottom", adUnitIdBottom);
}

bool AdBannerManager::ads_on() const { return services().prefs().get_int(keys::kEnableAds) == 1; }

void AdBannerManager::on_start() {
    if (!ads_on()) return;
    if (auto* interstitials = scene().find_component<AdInterstitialManager>();
        interstitials && interstitials->interstitial)
        interstitials->interstitial->destroy();
    AdService& ads = services().ads();
    ads.initialize(ads.settings().app_id);
}

void AdBannerManager::on_after_frame() {
    if (!ads_on()) return;
    const Input& input = services().input();
    if (input.orientation() == DeviceOrientation::portrait && !_portret) {
        request();
        _portret = true;
    } else if (input.orientation() == DeviceOrientation::landscape_left && !_landscape) {
        request();
        _landscape = true;
    } else if (!_portret) {
        // Also serves a first frame in any orientation other than portrait or landscape-left. A
        // start in landscape-left makes both requests: the first frame sets _landscape, the second
        // falls through to here and sets _portret.
        request();
        _portret = true;
    }
}

void AdBannerManager::request() {
    if (bannerViewTop) bannerViewTop->destroy();
    RequestBanner();
}

void AdBannerManager::RequestBanner() {
    if (!ads_on()) return;
    if (services().scenes().active_build_index() != 0) return;
    AdService& ads = services().ads();
    adUnitIdTop = ads.settings().banner_unit_id;
    bannerViewTop = ads.create_banner(adUnitIdTop);  // smart size, at the top
    bannerViewTop->load();
}

}  // namespace ga
