// Sound levels in decibels relative to full scale (1.0): what the mastering
// of the game's clips is measured in.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>

namespace ga::audio {

// 20 log10(amplitude); minus infinity for silence.
inline double to_dbfs(double amplitude) {
    return amplitude > 0.0 ? 20.0 * std::log10(amplitude) : -std::numeric_limits<double>::infinity();
}

struct Levels {
    double peak_dbfs = -std::numeric_limits<double>::infinity();  // the loudest sample
    double rms_dbfs = -std::numeric_limits<double>::infinity();   // plain RMS over every sample
};

// Over every sample given (both channels of interleaved stereo alike).
inline Levels measure_levels(std::span<const float> samples) {
    if (samples.empty()) {
        return {};
    }
    double sum = 0.0;
    float peak = 0.0f;
    for (const float s : samples) {
        sum += static_cast<double>(s) * s;
        peak = std::max(peak, std::fabs(s));
    }
    return {to_dbfs(peak), to_dbfs(std::sqrt(sum / static_cast<double>(samples.size())))};
}

}  // namespace ga::audio
