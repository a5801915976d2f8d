// The menu's banner places, top and bottom. Empty until the banner itself
// is brought in; PlayGame takes away whatever they hold.
#pragma once

#include <memory>
#include <string_view>

#include "platform/ads.hpp"
#include "platform/objects.hpp"

namespace ga {

class AdBannerManager : public Component {
public:
    static constexpr std::string_view kTypeName = "AdBannerManager";

    std::shared_ptr<BannerAd> bannerViewTop;
    std::shared_ptr<BannerAd> bannerViewBottom;
};

}  // namespace ga
