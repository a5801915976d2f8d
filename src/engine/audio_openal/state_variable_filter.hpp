// A resonant state-variable filter (the trapezoidal "TPT" form): stable at
// any cutoff and resonance, and cheap to retune while a note plays, which is
// what the sweeps and "wah" effects do.
#pragma once

#include "engine/audio_openal/clip_description.hpp"

namespace ga::audio {

class StateVariableFilter {
public:
    StateVariableFilter(FilterMode mode, float resonance);

    // Cutoff in hertz; clamped into [10 Hz, 0.45 x sample rate].
    void tune(double cutoff_hz, int sample_rate);
    float process(float input);

private:
    FilterMode mode_;
    double k_;  // 1 / Q
    double a1_ = 0.0;
    double a2_ = 0.0;
    double a3_ = 0.0;
    double ic1_ = 0.0;
    double ic2_ = 0.0;
};

}  // namespace ga::audio
