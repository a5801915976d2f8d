/*
 * Turns steady-clock readings into bounded frame times and sleeps out what is left of a frame's
 * slot; the first wait returns at once, as no slot is booked yet.
 */
#include "app/play_clock.hpp"

#include <algorithm>
#include <cmath>
#include <thread>

namespace ga {

float FrameClock::tick(TimePoint now) {
    const std::chrono::duration<double> elapsed = now - last_;
    last_ = now;
    return std::clamp(static_cast<float>(elapsed.count()), kMinDelta, kMaxDelta);
}

FramePacer::Clock& FramePacer::steady() {
    class Steady final : public Clock {
    public:
        TimePoint now() override { return std::chrono::steady_clock::now(); }
        void sleep_until(TimePoint t) override { std::this_thread::sleep_until(t); }
    };
    static Steady clock;
    return clock;
}

FramePacer::Duration FramePacer::interval_for(double refresh_hz) {
    // An infinite rate would give a zero interval, which wait() takes as no pacing at all.
    const double hz = refresh_hz >= 1.0 && std::isfinite(refresh_hz) ? refresh_hz : 60.0;
    return std::chrono::duration_cast<Duration>(std::chrono::duration<double>(1.0 / hz));
}

FramePacer::TimePoint FramePacer::wait() {
    TimePoint now = clock_.now();
    if (interval_ <= Duration::zero()) return now;
    if (started_ && now < next_) {
        clock_.sleep_until(next_);
        now = clock_.now();
    }
    // With a 16 ms interval and a slot at 100, waking at 101 books 116, which keeps the cadence;
    // arriving at 120 books 136.
    next_ = started_ && now - next_ < interval_ ? next_ + interval_ : now + interval_;
    started_ = true;
    return now;
}

}  // namespace ga
