// The menu's banner: initialises the advertising service when the menu
// starts (after destroying an interstitial the scene may hold) and requests
// a banner at the top in its first frame, with one more when the device is
// turned to landscape-left later (at most two requests a visit).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/ads.hpp"
#include "platform/objects.hpp"

namespace ga {

class AdBannerManager : public Component {
public:
    static constexpr std::string_view kTypeName = "AdBannerManager";

    std::shared_ptr<BannerAd> bannerViewTop;
    std::shared_ptr<BannerAd> bannerViewBottom;  // filled by nothing; PlayGame destroys what it holds
    bool _portret = false;
    bool _landscape = false;
    std::string adUnitIdTop;
    std::string adUnitIdBottom;  // read and written by nothing

    void visit_fields(FieldVisitor& v) override;
    void on_start() override;
    void on_after_frame() override;

private:
    bool ads_on() const;
    void request();
    void RequestBanner();
};

}  // namespace ga
