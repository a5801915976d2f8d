/*
 * Pure mappings with no state of their own: one turns SDL's display orientation into the engine's,
 * the other steps the override that its caller stores.
 */
#include "engine/window_sdl/orientation.hpp"

#include <array>

namespace ga::platform_sdl {

Orientation orientation_from_display(SDL_DisplayOrientation display, int window_w, int window_h) {
    switch (display) {
        case SDL_ORIENTATION_PORTRAIT: return Orientation::portrait;
        case SDL_ORIENTATION_PORTRAIT_FLIPPED: return Orientation::portrait_upside_down;
        case SDL_ORIENTATION_LANDSCAPE: return Orientation::landscape_left;
        case SDL_ORIENTATION_LANDSCAPE_FLIPPED: return Orientation::landscape_right;
        case SDL_ORIENTATION_UNKNOWN: break;
    }
    // A square window counts as landscape: 800x800 gives landscape_left.
    return window_h > window_w ? Orientation::portrait : Orientation::landscape_left;
}

std::optional<Orientation> next_orientation_override(std::optional<Orientation> current) {
    constexpr std::array<Orientation, 6> kCycle{Orientation::portrait,        Orientation::landscape_left,
                                                Orientation::landscape_right, Orientation::portrait_upside_down,
                                                Orientation::face_up,         Orientation::face_down};
    if (!current) return kCycle.front();
    // Stops one short of the end so that i + 1 stays in range: landscape_right at index 2 gives
    // portrait_upside_down at 3.
    for (std::size_t i = 0; i + 1 < kCycle.size(); ++i) {
        if (kCycle[i] == *current) return kCycle[i + 1];
    }
    // face_down, the last entry, is left unmatched by the loop and ends the override here.
    return std::nullopt;
}

}  // namespace ga::platform_sdl
