// Frame times for play in a window: the steady clock's time between two
// frames, clamped so a stall (a debugger, a dragged window) neither freezes
// nor fast-forwards the game.
#pragma once

#include <chrono>

namespace ga {

class FrameClock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;
    static constexpr float kMinDelta = 1.0f / 1000.0f;  // seconds
    static constexpr float kMaxDelta = 0.1f;            // seconds

    explicit FrameClock(TimePoint start) : last_(start) {}

    // Seconds since the last tick (or restart), clamped to [kMinDelta, kMaxDelta].
    float tick(TimePoint now);
    // Time before `now` is not game time (the loop was paused): the next
    // tick counts from here.
    void restart(TimePoint now) { last_ = now; }

private:
    TimePoint last_;
};

}  // namespace ga
