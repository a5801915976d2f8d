#include "engine/audio_openal/state_variable_filter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ga::audio {

StateVariableFilter::StateVariableFilter(FilterMode mode, float resonance)
    : mode_(mode), k_(1.0 / std::max(0.5, static_cast<double>(resonance))) {}

void StateVariableFilter::tune(double cutoff_hz, int sample_rate) {
    const double nyquist_safe = 0.45 * sample_rate;
    const double cutoff = std::clamp(cutoff_hz, 10.0, nyquist_safe);
    const double g = std::tan(std::numbers::pi * cutoff / sample_rate);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

float StateVariableFilter::process(float input) {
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
