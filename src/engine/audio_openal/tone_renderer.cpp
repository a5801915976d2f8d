/*
 * Builds a note frame by frame: the frequency curve, bent by vibrato, drives one or two
 * oscillators, and their output goes through an optional filter, then the envelope and gain, into
 * the buffer. Curve, oscillators and envelope each keep their own position and move one frame per
 * loop pass, so skipping a call in some passes would put them out of step.
 */
#include "engine/audio_openal/tone_renderer.hpp"

#include "engine/audio_openal/envelope_shaper.hpp"
#include "engine/audio_openal/hz_curve_cursor.hpp"
#include "engine/audio_openal/oscillator.hpp"
#include "engine/audio_openal/state_variable_filter.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace ga::audio {
namespace {

// Retuning the filter costs a tan(); sweeps are smooth at this granularity.
constexpr long long kFilterRetuneFrames = 16;
// sin() and exp2() run once per this many frames; the factor holds in between while the phase
// keeps moving.
constexpr long long kVibratoStepFrames = 8;
// Keep every oscillator under Nyquist whatever the curve and vibrato ask.
constexpr double kMaxCyclesPerSample = 0.49;

}  // namespace

long long add_tone(const ToneNote& note, int sample_rate, std::span<float> out) {
    const Tone& tone = *note.tone;
    EnvelopeShaper envelope(tone.envelope, note.held_seconds, sample_rate);
    // A short buffer cuts the note, but the full length is still returned, so the caller can tell.
    const long long needed = envelope.total_frames();
    const long long frames = std::min(needed, static_cast<long long>(out.size()));

    Oscillator main(tone.wave, tone.duty, note.seed);
    const bool detuned = tone.detune_cents != 0.0f;
    // The second oscillator starts a quarter cycle on so the pair does not
    // begin in perfect phase (which sounds like one louder oscillator).
    Oscillator second(tone.wave, tone.duty, note.seed ^ 0x9E3779B97F4A7C15ULL, 0.25);
    // 1200 cents make an octave: 12 cents give 2^0.01, about 1.007.
    const double detune_ratio = std::exp2(static_cast<double>(tone.detune_cents) / 1200.0);
    const float mix_gain = detuned ? 0.5f : 1.0f;

    HzCurveCursor frequency(*note.frequency, sample_rate, note.frequency_scale);

    std::optional<StateVariableFilter> filter;
    std::optional<HzCurveCursor> cutoff;
    if (tone.filter) {
        filter.emplace(tone.filter->mode, tone.filter->resonance);
        cutoff.emplace(tone.filter->cutoff, sample_rate);
    }

    const bool vibrato = tone.vibrato.rate_hz > 0.0f && tone.vibrato.depth_semitones > 0.0f;
    const double vibrato_step = static_cast<double>(tone.vibrato.rate_hz) / sample_rate;
    double vibrato_phase = 0.0;
    double vibrato_factor = 1.0;

    const double inv_rate = 1.0 / sample_rate;
    const float gain = tone.gain * note.gain;
    for (long long i = 0; i < frames; ++i) {
        double hz = frequency.next();
        if (vibrato) {
            if (i % kVibratoStepFrames == 0) {
                const double swing = tone.vibrato.depth_semitones * std::sin(2.0 * std::numbers::pi * vibrato_phase);
                vibrato_factor = std::exp2(swing / 12.0);
            }
            vibrato_phase += vibrato_step;
            // Wrapped into 0 to 1, so a long note loses no precision.
            vibrato_phase -= std::floor(vibrato_phase);
            hz *= vibrato_factor;
        }
        const double cycles = std::min(hz * inv_rate, kMaxCyclesPerSample);
        float sample = main.next(cycles);
        if (detuned) {
            // Capped again, since detuning upwards can pass the limit the first oscillator kept:
            // 0.489 x 1.007 is about 0.492.
            sample = (sample + second.next(std::min(cycles * detune_ratio, kMaxCyclesPerSample))) * mix_gain;
        }
        if (filter) {
            // Read every frame though used on one in 16; otherwise the sweep would run 16 times
            // too slowly. Frame 0 retunes, so the filter is set before its first sample.
            const double cutoff_hz = cutoff->next();
            if (i % kFilterRetuneFrames == 0) {
                filter->tune(cutoff_hz, sample_rate);
            }
            sample = filter->process(sample);
        }
        out[static_cast<std::size_t>(i)] += sample * envelope.next() * gain;
    }
    return needed;
}

}  // namespace ga::audio
