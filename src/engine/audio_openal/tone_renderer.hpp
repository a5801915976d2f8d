// Renders one note of a Tone (oscillators, envelope, filter, vibrato) and
// adds it into a buffer. The building block of both effects and music.
#pragma once

#include "engine/audio_openal/clip_description.hpp"

#include <cstdint>
#include <span>

namespace ga::audio {

struct ToneNote {
    const Tone* tone = nullptr;          // not null
    const HzCurve* frequency = nullptr;  // not null, at least one point
    double frequency_scale = 1.0;        // multiplies every frequency value
    float held_seconds = 0.1f;           // before the release begins
    float gain = 1.0f;                   // multiplies tone->gain
    std::uint64_t seed = 0;              // noise and detuned-oscillator phase
};

// Adds the note into out[0 ...], stopping at the end of its release or of
// `out`, whichever comes first. Returns how many frames the full note needs.
long long add_tone(const ToneNote& note, int sample_rate, std::span<float> out);

}  // namespace ga::audio
