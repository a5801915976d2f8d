// The window's input in the engine's terms: touches and the orientation.
#pragma once

#include <vector>

#include "engine/window_sdl/input_events.hpp"
#include "platform/input.hpp"

namespace ga {

// Replaces `out` with the window's touches, same ids, positions and phases
// (reusing its memory).
void copy_touches(const std::vector<platform_sdl::TouchPoint>& in, std::vector<Touch>& out);

DeviceOrientation to_device_orientation(platform_sdl::Orientation o);

}  // namespace ga
