// One frame of input as the window layer reports it to the engine.
//
// Positions are drawable pixels with the origin at the BOTTOM LEFT, y up,
// the same space as the renderer's UI.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/maths.hpp"

namespace ga::platform_sdl {

enum class TouchPhase { began = 0, moved = 1, stationary = 2, ended = 3, cancelled = 4 };

// The id of the touch that the left mouse button stands in for.
inline constexpr std::int64_t kMouseTouchId = -1;

struct TouchPoint {
    std::int64_t id = 0;  // stable while the finger is down
    Vec2 position_px;
    TouchPhase phase = TouchPhase::began;
};

enum class Orientation { unknown, portrait, portrait_upside_down, landscape_left, landscape_right, face_up, face_down };

struct InputEvents {
    // Every touch that is down this frame, plus those that went up or were
    // cancelled this frame (reported once with that phase, then gone).
    std::vector<TouchPoint> touches;
    bool quit = false;            // Esc, window close or the system asking
    bool screenshot_key = false;  // F12
    std::string text_typed;       // UTF-8, only while text input is started
    int backspaces = 0;           // key repeats included
    bool enter = false;
    bool focus_lost = false;
    bool focus_gained = false;
    // The window was hidden or minimised / shown or restored; when both
    // happened in one poll, only the later one is set.
    bool hidden = false;
    bool shown = false;
    bool resized = false;  // drawable size may have changed: ask the window
    Orientation orientation = Orientation::unknown;
};

}  // namespace ga::platform_sdl
