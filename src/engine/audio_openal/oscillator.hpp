// One band-limited oscillator, stepped a sample at a time.
//
// Saw and square use polyBLEP corrections so high notes do not alias into
// harsh whistles; triangle and sine need none. Noise is white and comes from
// the oscillator's own seeded generator, so a clip sounds the same every run.
#pragma once

#include "engine/audio_openal/clip_description.hpp"

#include "platform/maths.hpp"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace ga::audio {

class Oscillator {
public:
    Oscillator(Wave wave, float duty, std::uint64_t noise_seed, double start_phase = 0.0);

    // The next sample in [-1, 1] (noise and polyBLEP edges may slightly pass
    // it); `cycles_per_sample` = frequency / sample rate, in (0, 0.5).
    float next(double cycles_per_sample);

private:
    Wave wave_;
    double duty_;
    double phase_;  // in [0, 1)
    Random noise_;
};

namespace detail {

// The band-limited step residual at phase t for a step of one sample of dt.
inline double poly_blep(double t, double dt) {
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

}  // namespace detail

// Defined here so the per-sample loop can inline it.
inline float Oscillator::next(double cycles_per_sample) {
    const double t = phase_;
    const double dt = cycles_per_sample;
    phase_ += dt;
    if (phase_ >= 1.0) {
        phase_ -= std::floor(phase_);
    }
    switch (wave_) {
        case Wave::sine: return static_cast<float>(std::sin(2.0 * std::numbers::pi * t));
        case Wave::saw: return static_cast<float>(2.0 * t - 1.0 - detail::poly_blep(t, dt));
        case Wave::square: {
            double value = t < duty_ ? 1.0 : -1.0;
            value += detail::poly_blep(t, dt);
            double falling = t + 1.0 - duty_;
            falling -= std::floor(falling);
            value -= detail::poly_blep(falling, dt);
            // A narrow pulse sits off-centre; remove its average so it has no DC.
            return static_cast<float>(value - (2.0 * duty_ - 1.0));
        }
        case Wave::triangle: return static_cast<float>(4.0 * std::fabs(t - 0.5) - 1.0);
        case Wave::noise: return noise_.range(-1.0f, 1.0f);
    }
    return 0.0f;
}

}  // namespace ga::audio
