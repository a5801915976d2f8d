#include "engine/audio_openal/mastering.hpp"

#include <algorithm>
#include <cmath>

namespace ga::audio {
namespace {

double rms_of(std::span<const float> samples) {
    double sum = 0.0;
    for (const float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace

void soft_clip(std::span<float> samples, float ceiling) {
    const double knee = kClipKnee * ceiling;
    const double room = ceiling - knee;
    const float below = std::nextafter(ceiling, 0.0f);  // tanh rounds to 1 for loud input
    for (float& s : samples) {
        const double a = std::fabs(s);
        if (a > knee) {
            // Slope 1 at the knee, so the curve joins the straight part without a kink.
            const double rounded = knee + room * std::tanh((a - knee) / room);
            s = std::copysign(std::min(static_cast<float>(rounded), below), s);
        }
    }
}

void master_loudness(std::vector<float>& samples, float ceiling, double rms_dbfs) {
    const double start = rms_of(samples);
    if (!(start > 0.0) || !(ceiling > 0.0f)) {
        return;
    }
    const double target = std::pow(10.0, rms_dbfs / 20.0);
    const double max_gain = std::pow(10.0, kMaxMakeUpDb / 20.0);
    const std::vector<float> source = samples;
    double gain = target / start;
    for (int step = 0; step < kMaxSearchSteps; ++step) {
        gain = std::min(gain, max_gain);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            samples[i] = static_cast<float>(source[i] * gain);
        }
        soft_clip(samples, ceiling);
        const double reached = rms_of(samples);
        if (std::fabs(20.0 * std::log10(reached / target)) < kLoudnessToleranceDb || gain >= max_gain) {
            return;
        }
        gain *= target / reached;
    }
}

}  // namespace ga::audio
