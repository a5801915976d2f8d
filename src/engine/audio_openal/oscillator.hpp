// One band-limited oscillator, stepped a sample at a time.
//
// Saw and square use polyBLEP corrections so high notes do not alias into
// harsh whistles; triangle and sine need none. Noise is white and comes from
// the oscillator's own seeded generator, so a clip sounds the same every run.
#pragma once

#include "engine/audio_openal/clip_description.hpp"

#include "platform/maths.hpp"

#include <cstdint>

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

}  // namespace ga::audio
