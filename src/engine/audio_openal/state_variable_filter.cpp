/*
 * Turns resonance and cutoff into the coefficients process() applies; until tune() has run they
 * are zero, and a lowpass gives silence.
 */
#include "engine/audio_openal/state_variable_filter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ga::audio {

StateVariableFilter::StateVariableFilter(FilterMode mode, float resonance)
    : mode_(mode), k_(1.0 / std::max(0.5, static_cast<double>(resonance))) {}

void StateVariableFilter::tune(double cutoff_hz, int sample_rate) {
    // Stays below half the sample rate, where the tangent blows up: at 44100 Hz the limit is 19845
    // Hz.
    const double nyquist_safe = 0.45 * sample_rate;
    const double cutoff = std::clamp(cutoff_hz, 10.0, nyquist_safe);
    const double g = std::tan(std::numbers::pi * cutoff / sample_rate);
    a1_ = 1.0 / (1.0 + g * (g + k_));
    a2_ = g * a1_;
    a3_ = g * a2_;
}

}  // namespace ga::audio
