// Turns a stream of press / move / release events into per-frame touch
// phases, without SDL, so the rules can be checked on their own.
//
// Each touch is seen as began in the frame it went down, moved in a frame
// its position changed, stationary in a frame it stayed put, and ended or
// cancelled in the frame it went up, after which it is gone. Events that a
// single frame cannot show (a press and release in the same frame, or a new
// press of an id that ended this frame) are held over to the next frame, so
// a quick tap still shows began, then ended.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/window_sdl/input_events.hpp"

namespace ga::platform_sdl {

class TouchTracker {
public:
    // Starts a new frame: drops touches that ended in the previous one, marks
    // the rest stationary, then replays events held over. Call before feeding
    // the frame's events.
    void begin_frame();

    void press(std::int64_t id, Vec2 position_px);
    // Ignored for an id that is not down.
    void move(std::int64_t id, Vec2 position_px);
    void release(std::int64_t id, Vec2 position_px);
    void cancel(std::int64_t id);
    // Cancels every touch that is down (focus loss: their releases may never come).
    void cancel_all();

    // This frame's touches in the order they went down.
    const std::vector<TouchPoint>& touches() const { return touches_; }
    bool is_down(std::int64_t id) const;

private:
    enum class Kind { press, move, release, cancel };
    struct Event {
        Kind kind;
        std::int64_t id;
        Vec2 position;
    };

    void apply(const Event& e);
    TouchPoint* find(std::int64_t id);
    bool has_held(std::int64_t id) const;

    std::vector<TouchPoint> touches_;
    std::vector<Event> held_;
};

}  // namespace ga::platform_sdl
