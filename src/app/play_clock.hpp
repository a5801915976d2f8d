// Frame times for play in a window: the steady clock's time between two
// frames, clamped so a stall (a debugger, a dragged window) neither freezes
// nor fast-forwards the game; and the pacing of the frames where the display
// does not pace them.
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

// Paces the window loop when the display does not (vsync refused or not
// working, as under Xvfb): a frame starts at most once per refresh interval,
// on a steady cadence, so a static menu sleeps instead of spinning. A frame
// that runs later than its slot starts at once, and one more than a whole
// interval late (a stall) starts a new cadence from there: no burst of
// catch-up frames. Waking a little late from a sleep does not slow the
// cadence down.
class FramePacer {
public:
    using TimePoint = FrameClock::TimePoint;
    using Duration = std::chrono::steady_clock::duration;

    // Time and sleeping, injected so tests run on a clock of their own.
    class Clock {
    public:
        virtual ~Clock() = default;
        virtual TimePoint now() = 0;
        virtual void sleep_until(TimePoint t) = 0;
    };
    // The steady clock and the thread's own sleep.
    static Clock& steady();

    // One refresh of a display of `refresh_hz`; of 60 Hz when the rate is
    // unknown (SDL reports 0 then), below 1 Hz or not a number.
    static Duration interval_for(double refresh_hz);

    // An interval of zero paces nothing (vsync does it).
    FramePacer(Clock& clock, Duration interval) : clock_(clock), interval_(interval) {}

    // Sleeps until the coming frame's slot when it is still ahead; the time
    // the frame starts.
    TimePoint wait();

    Duration interval() const { return interval_; }

private:
    Clock& clock_;
    Duration interval_;
    TimePoint next_{};
    bool started_ = false;
};

}  // namespace ga
