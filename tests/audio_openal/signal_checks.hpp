// Measurements tests make on rendered or synthesised sound.
#pragma once

#include "engine/audio_openal/clip_data.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <span>
#include <string>
#include <vector>

namespace ga::audio::checks {

// Squares are summed in double, so a long clip does not lose its small samples to float rounding.
// An empty span gives 0 instead of the 0/0 that the mean would be.
inline double rms(std::span<const float> samples) {
    if (samples.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (const float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

// The largest magnitude, so a trough of -0.8 counts for more than a crest of 0.5. Empty input
// gives 0.
inline float peak(std::span<const float> samples) {
    float out = 0.0f;
    for (const float s : samples) {
        out = std::max(out, std::fabs(s));
    }
    return out;
}

// RMS of the sample-to-sample steps: how big an ordinary "step" of this sound is.
inline double step_rms(std::span<const float> samples) {
    // One sample has no step, and with none the size minus one below would wrap around, so both
    // give 0.
    if (samples.size() < 2) {
        return 0.0;
    }
    double sum = 0.0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const double d = static_cast<double>(samples[i]) - samples[i - 1];
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(samples.size() - 1));
}

// Frequency of a clean periodic signal from its rising zero crossings,
// interpolated between samples; 0 when there are fewer than two.
inline double zero_crossing_hz(std::span<const float> samples, int sample_rate) {
    // Minus one marks "no crossing yet". A real position cannot be negative, as it is a sample
    // index from 0 up plus a positive fraction.
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        const float a = samples[i - 1];
        const float b = samples[i];
        // Counting zero on the upper side only means a sample of exactly 0 makes one crossing, not
        // two. It also keeps b - a above zero for the division.
        if (a < 0.0f && b >= 0.0f) {
            // Where the straight line from a to b meets zero: a = -0.25 and b = 0.75 at i = 8 give
            // 7 + 0.25 / 1 = 7.25.
            const double at = static_cast<double>(i - 1) + static_cast<double>(-a) / (static_cast<double>(b) - a);
            if (first < 0.0) {
                first = at;
            }
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) {
        return 0.0;
    }
    // N crossings enclose N - 1 periods. Crossings at 10.5, 110.5 and 210.5 at 44100 Hz give 2 *
    // 44100 / 200 = 441 Hz.
    return (crossings - 1) * static_cast<double>(sample_rate) / (last - first);
}

// Fundamental of a harmonic sound by autocorrelation, searched in [lo_hz, hi_hz].
inline double autocorrelation_pitch_hz(std::span<const float> samples, int sample_rate, double lo_hz, double hi_hz) {
    // The highest pitch has the shortest lag, so the bounds swap: 100 to 1000 Hz at 44100 Hz
    // searches lags 441 down to 44. Keep hi_hz no higher than sample_rate, since lag 0 matches
    // perfectly and stands for "no pitch" in the result.
    const auto min_lag = static_cast<std::size_t>(sample_rate / hi_hz);
    const auto max_lag = static_cast<std::size_t>(sample_rate / lo_hz);
    std::size_t best_lag = 0;
    double best = -1.0;
    for (std::size_t lag = min_lag; lag <= max_lag && lag < samples.size(); ++lag) {
        double sum = 0.0;
        double energy = 0.0;
        for (std::size_t i = 0; i + lag < samples.size(); ++i) {
            sum += static_cast<double>(samples[i]) * samples[i + lag];
            energy += static_cast<double>(samples[i + lag]) * samples[i + lag];
        }
        // Dividing by the shifted part's level stops a loud stretch from winning merely by being
        // loud. Silence there scores 0 instead of dividing by zero.
        const double score = energy > 0.0 ? sum / std::sqrt(energy) : 0.0;
        // A strict comparison keeps the shortest of equally good lags, which is the higher pitch.
        if (score > best) {
            best = score;
            best_lag = lag;
        }
    }
    // Lags are whole samples, so the answer comes in steps: at 44100 Hz, lag 100 gives 441 Hz and
    // lag 101 about 436.6 Hz. Tolerances in tests have to allow for that.
    return best_lag == 0 ? 0.0 : static_cast<double>(sample_rate) / static_cast<double>(best_lag);
}

// One channel of an interleaved buffer.
inline std::vector<float> channel(std::span<const float> interleaved, int channels, int which) {
    // `channels` must be above zero and `which` counts from 0: with two channels, L0 R0 L1 R1 and
    // which = 1 give R0 R1.
    std::vector<float> out;
    out.reserve(interleaved.size() / static_cast<std::size_t>(channels));
    for (std::size_t i = static_cast<std::size_t>(which); i < interleaved.size();
         i += static_cast<std::size_t>(channels)) {
        out.push_back(interleaved[i]);
    }
    return out;
}

// Writes one sample per frame, starting at phase zero. The length is rounded to whole frames, so
// 0.5 s at 44100 Hz is 22050 samples.
inline ClipData sine_clip(double hz, double seconds, int sample_rate = 44100, float amplitude = 0.5f,
                          std::string name = "sine") {
    ClipData clip;
    clip.name = std::move(name);
    clip.sample_rate = sample_rate;
    clip.frames = static_cast<std::size_t>(std::llround(seconds * sample_rate));
    clip.samples.resize(clip.frames);
    for (std::size_t i = 0; i < clip.samples.size(); ++i) {
        clip.samples[i] = amplitude * static_cast<float>(
                                          std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / sample_rate));
    }
    return clip;
}

}  // namespace ga::audio::checks
