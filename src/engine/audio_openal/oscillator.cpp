#include "engine/audio_openal/oscillator.hpp"

#include <cmath>
#include <numbers>

namespace ga::audio {
namespace {

// The band-limited step residual at phase t for a step of one sample of dt.
double poly_blep(double t, double dt) {
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1.0;
    }
    if (t > 1.0 - dt) {
        const double x = (t - 1.0) / dt;
        return x * x + x + x + 1.0;
    }
    return 0.0;
}

}  // namespace

Oscillator::Oscillator(Wave wave, float duty, std::uint64_t noise_seed, double start_phase)
    : wave_(wave), duty_(duty), phase_(start_phase - std::floor(start_phase)), noise_(noise_seed) {}

float Oscillator::next(double cycles_per_sample) {
    const double t = phase_;
    const double dt = cycles_per_sample;
    phase_ += dt;
    if (phase_ >= 1.0) {
        phase_ -= std::floor(phase_);
    }
    switch (wave_) {
    case Wave::sine:
        return static_cast<float>(std::sin(2.0 * std::numbers::pi * t));
    case Wave::saw:
        return static_cast<float>(2.0 * t - 1.0 - poly_blep(t, dt));
    case Wave::square: {
        double value = t < duty_ ? 1.0 : -1.0;
        value += poly_blep(t, dt);
        double falling = t + 1.0 - duty_;
        falling -= std::floor(falling);
        value -= poly_blep(falling, dt);
        // A narrow pulse sits off-centre; remove its average so it has no DC.
        return static_cast<float>(value - (2.0 * duty_ - 1.0));
    }
    case Wave::triangle:
        return static_cast<float>(4.0 * std::fabs(t - 0.5) - 1.0);
    case Wave::noise:
        return noise_.range(-1.0f, 1.0f);
    }
    return 0.0f;
}

}  // namespace ga::audio
