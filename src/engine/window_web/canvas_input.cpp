/*
 * Pure conversions from browser numbers to the engine's: size_for() builds a CanvasSize, from
 * which to_drawable() and orientation_from_shape() then work.
 */
#include "engine/window_web/canvas_input.hpp"

#include <algorithm>
#include <cmath>

namespace ga::platform_web {

using platform_sdl::Orientation;

CanvasSize size_for(double css_width, double css_height, double device_pixel_ratio) {
    const double ratio = std::isfinite(device_pixel_ratio) && device_pixel_ratio > 0 ? device_pixel_ratio : 1.0;
    const auto side = [ratio](double css) {
        // Non-finite values are replaced before the clamp, because NaN would pass through it and
        // has no int value. At ratio 3, 390 CSS pixels give 1170; 0 gives 1; 20000 at ratio 2
        // gives 32768, not 40000.
        const double px = std::isfinite(css) ? std::round(css * ratio) : 0.0;
        return static_cast<int>(std::clamp(px, 1.0, 32768.0));
    };
    CanvasSize s;
    s.css_width = std::isfinite(css_width) ? std::max(css_width, 0.0) : 0.0;
    s.css_height = std::isfinite(css_height) ? std::max(css_height, 0.0) : 0.0;
    s.width = side(s.css_width);
    s.height = side(s.css_height);
    return s;
}

Vec2 to_drawable(const CanvasSize& size, double css_x, double css_y) {
    // An empty CSS box (hidden canvas) maps one to one.
    const double sx = size.css_width > 0 ? size.width / size.css_width : 1.0;
    const double sy = size.css_height > 0 ? size.height / size.css_height : 1.0;
    // CSS y runs down and the engine's runs up, hence the subtraction. With 200 CSS pixels on a
    // buffer 400 high, y = 50 gives 400 - 50 * 2 = 300.
    return {static_cast<float>(css_x * sx), static_cast<float>(size.height - css_y * sy)};
}

std::optional<Orientation> orientation_from_type(int emscripten_orientation_bit) {
    // EMSCRIPTEN_ORIENTATION_PORTRAIT_PRIMARY and on (html5.h), spelt out so
    // the native tests need no emscripten header.
    switch (emscripten_orientation_bit) {
        case 1: return Orientation::portrait;
        case 2: return Orientation::portrait_upside_down;
        case 4: return Orientation::landscape_left;
        case 8: return Orientation::landscape_right;
        default: return std::nullopt;
    }
}

Orientation orientation_from_shape(const CanvasSize& size) {
    return size.height > size.width ? Orientation::portrait : Orientation::landscape_left;
}

}  // namespace ga::platform_web
