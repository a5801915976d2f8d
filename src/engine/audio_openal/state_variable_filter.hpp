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

// Defined here so the per-sample loop can inline it.
inline float StateVariableFilter::process(float input) {
    const double v0 = input;
    const double v3 = v0 - ic2_;
    const double v1 = a1_ * ic1_ + a2_ * v3;
    const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
    ic1_ = 2.0 * v1 - ic1_;
    ic2_ = 2.0 * v2 - ic2_;
    switch (mode_) {
        case FilterMode::lowpass: return static_cast<float>(v2);
        case FilterMode::bandpass: return static_cast<float>(v1);
        case FilterMode::highpass: return static_cast<float>(v0 - k_ * v1 - v2);
    }
    return input;
}

}  // namespace ga::audio
