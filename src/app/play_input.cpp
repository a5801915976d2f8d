/*
 * Translates the window layer's touches and orientation into the engine's own enums name by name,
 * so neither side relies on the other's numeric values. A value outside the listed cases gets a
 * fixed result after the switch.
 */
#include "app/play_input.hpp"

namespace ga {

namespace {

TouchPhase to_phase(platform_sdl::TouchPhase p) {
    switch (p) {
        case platform_sdl::TouchPhase::began: return TouchPhase::began;
        case platform_sdl::TouchPhase::moved: return TouchPhase::moved;
        case platform_sdl::TouchPhase::stationary: return TouchPhase::stationary;
        case platform_sdl::TouchPhase::ended: return TouchPhase::ended;
        case platform_sdl::TouchPhase::cancelled: return TouchPhase::cancelled;
    }
    // Reached only by a value that is not listed above; it counts as a cancelled touch, not as a
    // completed one.
    return TouchPhase::cancelled;
}

}  // namespace

void copy_touches(const std::vector<platform_sdl::TouchPoint>& in, std::vector<Touch>& out) {
    // Resizing to the input's count drops the touches of the frame before, so a frame without
    // touches leaves an empty list.
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) out[i] = {in[i].id, in[i].position_px, to_phase(in[i].phase)};
}

DeviceOrientation to_device_orientation(platform_sdl::Orientation o) {
    using platform_sdl::Orientation;
    switch (o) {
        case Orientation::unknown: return DeviceOrientation::unknown;
        case Orientation::portrait: return DeviceOrientation::portrait;
        case Orientation::portrait_upside_down: return DeviceOrientation::portrait_upside_down;
        case Orientation::landscape_left: return DeviceOrientation::landscape_left;
        case Orientation::landscape_right: return DeviceOrientation::landscape_right;
        case Orientation::face_up: return DeviceOrientation::face_up;
        case Orientation::face_down: return DeviceOrientation::face_down;
    }
    return DeviceOrientation::unknown;
}

}  // namespace ga
