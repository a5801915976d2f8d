// What the player sees of the advertising service, and where: the banner
// strip across the top of the screen and the full-screen ad, each showing
// one of the game's own house ads (an item picture and two lines of words).
//
// The layout is pure maths on the screen size, so the engine's frame (which
// routes touches on a full-screen ad to its close button) and the drawer
// (render_gl/ad_overlay) place everything alike. Units: the game's canvases'
// reference units (1280 x 720, width and height matched half and half), so
// the banner strip is exactly the strip the menu keeps clear at its top.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/ui_layout.hpp"
#include "platform/input.hpp"

namespace ga {

struct HouseAd {
    std::string picture;  // the name of one of the game's pictures
    std::string headline;
    std::string line;
    friend bool operator==(const HouseAd&, const HouseAd&) = default;
};

struct AdScreen {
    // The loaded banners, oldest first; each is drawn over the one before
    // (there is one unless a second request made two).
    std::vector<HouseAd> banners;
    struct FullScreen {
        bool video = false;  // a rewarded video; else an interstitial
        HouseAd ad;
        double elapsed = 0.0;    // seconds it has been up
        double length = 0.0;     // interstitial: until its close button; video: its length
        bool can_close = false;  // a video always can (early: no reward)
        bool rewarded = false;   // a video that has played to its end
    };
    std::optional<FullScreen> full_screen;
};

// The banner strip's height, in reference units.
inline constexpr float kBannerStripUnits = 100.0f;

struct AdLayout {
    float scale = 1.0f;  // pixels per reference unit
    // Pixels, origin bottom left, y up.
    UiBox banner;  // the strip across the top (the full width)
    UiBox banner_picture, banner_headline, banner_line;
    UiBox screen;  // the full-screen ad: all of it
    UiBox picture, headline, line, status;
    UiBox close;  // its close button; where a touch closes it
};

AdLayout lay_out_ads(Vec2 screen_px);

// Seconds left until a full-screen ad's close button (interstitial) or its
// reward (video), rounded up, as the countdown shows them.
int seconds_left(const AdScreen::FullScreen& f);

// Touches while a full-screen ad is up: they are all the ad's. A touch that
// begins and ends on the close button, while the button is there, presses
// it; one that began before the button appeared, or slid off, does not.
class AdTouches {
public:
    // True when the frame's touches pressed the close button.
    bool route(const AdScreen::FullScreen& up, Vec2 screen_px, std::span<const Touch> touches);
    // The ad is down: forget the touch that was pressing.
    void reset() { pressing_.reset(); }

private:
    std::optional<std::int64_t> pressing_;
};

}  // namespace ga
