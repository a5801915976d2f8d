// Times the phases of one Engine::run_frame through the engine's frame
// probe. Call begin_frame() right before run_frame; afterwards each phase
// holds the seconds from the end of the previous phase to its own end. Each
// reading costs one clock call (some 20 ns), charged to the phase that ends.
#pragma once

#include <array>
#include <cstddef>

#include "engine/core/frame_probe.hpp"
#include "timing_samples.hpp"

namespace ga::bench {

class PhaseClock final : public FrameProbe {
public:
    static constexpr std::size_t kPhases = static_cast<std::size_t>(FramePhase::end_of_frame) + 1;

    void begin_frame() {
        seconds_.fill(0.0);
        physics_steps_ = 0;
        start_ = last_ = Clock::now();
    }
    void phase_ended(FramePhase phase) override {
        const Clock::time_point now = Clock::now();
        seconds_[static_cast<std::size_t>(phase)] += seconds_between(last_, now);
        if (phase == FramePhase::physics_step) ++physics_steps_;
        last_ = now;
    }

    // Seconds spent in `phase` this frame (summed over its physics steps).
    double seconds(FramePhase phase) const { return seconds_[static_cast<std::size_t>(phase)]; }
    // From begin_frame to the end of the last phase.
    double frame_seconds() const { return seconds_between(start_, last_); }
    int physics_steps() const { return physics_steps_; }

private:
    std::array<double, kPhases> seconds_{};
    int physics_steps_ = 0;
    Clock::time_point start_{};
    Clock::time_point last_{};
};

}  // namespace ga::bench
