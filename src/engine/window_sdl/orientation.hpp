// Screen orientation: what the device reports, a desktop's guess from the
// window shape, and the test override that a key cycles through.
#pragma once

#include <SDL.h>

#include <optional>

#include "engine/window_sdl/input_events.hpp"

namespace ga::platform_sdl {

// SDL's landscape is "right side up" (turned counter-clockwise from
// portrait), which games call landscape left. A display that does not know
// (every desktop) gives portrait for a window taller than wide, else
// landscape_left.
Orientation orientation_from_display(SDL_DisplayOrientation display, int window_w, int window_h);

// The override after `current` in the cycle portrait, landscape_left,
// landscape_right, portrait_upside_down, face_up, face_down, then none
// (back to the device), then portrait again.
std::optional<Orientation> next_orientation_override(std::optional<Orientation> current);

}  // namespace ga::platform_sdl
