// Times the phases of one Engine::run_frame through the engine's frame
// probe. Call begin_frame() right before run_frame; afterwards each phase
// holds the seconds from the end of the previous phase to its own end. Each
// reading costs one TickClock read (some 10 ns), charged to the phase that ends.
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/frame_probe.hpp"
#include "tick_clock.hpp"

namespace ga::bench {

class PhaseClock final : public FrameProbe {
public:
    static constexpr std::size_t kPhases = static_cast<std::size_t>(FramePhase::end_of_frame) + 1;

    void begin_frame() {
        ticks_.fill(0);
        physics_steps_ = 0;
        start_ = last_ = TickClock::now();
    }
    void phase_ended(FramePhase phase) override {
        const TickClock::Ticks now = TickClock::now();
        ticks_[static_cast<std::size_t>(phase)] += now - last_;
        if (phase == FramePhase::physics_step) ++physics_steps_;
        last_ = now;
    }

    // Seconds spent in `phase` this frame (summed over its physics steps).
    double seconds(FramePhase phase) const { return clock_.seconds(0, ticks_[static_cast<std::size_t>(phase)]); }
    // From begin_frame to the end of the last phase.
    double frame_seconds() const { return clock_.seconds(start_, last_); }
    int physics_steps() const { return physics_steps_; }

private:
    TickClock clock_;
    std::array<TickClock::Ticks, kPhases> ticks_{};
    int physics_steps_ = 0;
    TickClock::Ticks start_ = 0;
    TickClock::Ticks last_ = 0;
};

}  // namespace ga::bench
