/*
 * Computes where both kinds of ad sit, the countdown figure, and whether touches press the close
 * button. Touch routing takes the button's box from the same layout function, so moving the button
 * there moves its touch area too.
 */
#include "engine/core/ad_screen.hpp"

#include <algorithm>
#include <cmath>

namespace ga {

namespace {

// The reference screen of every canvas of the game (Canvas' defaults).
constexpr Vec2 kReference{1280.0f, 720.0f};
constexpr float kMatch = 0.5f;

UiBox box_at(float cx, float cy, float w, float h) { return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2}; }

}  // namespace

AdLayout lay_out_ads(Vec2 screen_px) {
    AdLayout l;
    const float s = canvas_scale_factor(screen_px, kReference, kMatch);
    l.scale = s;
    const float w = screen_px.x, h = screen_px.y;

    const float strip = kBannerStripUnits * s;
    l.banner = {0, h - strip, w, h};
    const float pad = 10 * s;
    const float pic = strip - 2 * pad;
    l.banner_picture = {pad, h - strip + pad, pad + pic, h - pad};
    // At scale 1 the picture is 80 wide after a pad of 10, so the words start at 110.
    const float text_x = pad + pic + 2 * pad;
    l.banner_headline = {text_x, h - strip / 2, w - pad, h - pad};
    l.banner_line = {text_x, h - strip + pad, w - pad, h - strip / 2};

    l.screen = {0, 0, w, h};
    // The picture fills the middle; the words go under it.
    const float side = std::min(w * 0.6f, h * 0.45f);
    const float cx = w / 2;
    l.picture = box_at(cx, h * 0.62f, side, side);
    l.headline = box_at(cx, l.picture.y0 - 50 * s, w - 40 * s, 70 * s);
    l.line = box_at(cx, l.headline.y0 - 30 * s, w - 40 * s, 44 * s);
    // The words stack downwards from the picture; the floor of 40 units keeps this last row on a
    // short screen. At 1280 x 720 its centre is at 107.4, clear of the floor.
    l.status = box_at(cx, std::max(40 * s, l.line.y0 - 40 * s), w - 40 * s, 44 * s);
    const float button = 84 * s;
    l.close = {w - button - 20 * s, h - button - 20 * s, w - 20 * s, h - 20 * s};
    return l;
}

int seconds_left(const AdScreen::FullScreen& f) {
    // 0.8 s left shows 1; past the end it stays 0.
    return static_cast<int>(std::ceil(std::max(0.0, f.length - f.elapsed)));
}

bool AdTouches::route(const AdScreen::FullScreen& up, Vec2 screen_px, std::span<const Touch> touches) {
    const UiBox close = lay_out_ads(screen_px).close;
    bool pressed = false;
    for (const Touch& t : touches) {
        const bool on = up.can_close && close.contains(t.position);
        if (t.phase == TouchPhase::began) {
            if (on) pressing_ = t.id;
        } else if (pressing_ == t.id && (t.phase == TouchPhase::ended || t.phase == TouchPhase::cancelled)) {
            // Lifting or cancelling forgets the touch wherever it is, but only a lift on the
            // button counts as a press.
            pressing_.reset();
            pressed = pressed || (t.phase == TouchPhase::ended && on);
        }
    }
    return pressed;
}

}  // namespace ga
