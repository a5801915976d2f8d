// The page's input in the window layer's terms, without the browser: where a
// point on the canvas lands in drawable pixels, how big the drawing buffer
// is for a CSS size, and which orientation the screen's angle means. Kept
// apart from the html5 calls so the native tests can check the rules.
#pragma once

#include <optional>

#include "engine/window_sdl/input_events.hpp"
#include "platform/maths.hpp"

namespace ga::platform_web {

struct CanvasSize {
    double css_width = 0, css_height = 0;  // CSS pixels, as the page lays the canvas out
    int width = 0, height = 0;             // its drawing buffer, pixels
};

// The drawing buffer for a canvas of css_width x css_height CSS pixels on a
// screen of `device_pixel_ratio`: each side rounded to whole pixels, at
// least 1 (a canvas hidden by the page still has a buffer). A ratio that is
// not a positive number counts as 1.
CanvasSize size_for(double css_width, double css_height, double device_pixel_ratio);

// A point given in CSS pixels from the canvas's top left, in drawable pixels
// with the origin at the bottom left (the engine's screen space). Each
// axis scales by the buffer's pixels per CSS pixel, so a page that stretches
// the canvas unevenly still lands touches where they were made.
Vec2 to_drawable(const CanvasSize& size, double css_x, double css_y);

// The screen's orientation from screen.orientation's type, as emscripten
// reports it (one bit: EMSCRIPTEN_ORIENTATION_*). A phone's landscape-primary
// is turned counter-clockwise from its natural portrait, its top to the left:
// games call that landscape left. No bit, or several, gives nullopt.
std::optional<platform_sdl::Orientation> orientation_from_type(int emscripten_orientation_bit);

// A desktop browser without the orientation API: portrait for a canvas
// taller than wide, else landscape left (as the SDL window guesses).
platform_sdl::Orientation orientation_from_shape(const CanvasSize& size);

}  // namespace ga::platform_web
