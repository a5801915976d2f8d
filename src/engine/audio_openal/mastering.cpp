/*
 * Brings a clip to a target RMS by repeated passes of gain and soft clipping. LoudnessMastering
 * measures the clip first, then each search pass rebuilds it from an untouched copy with a new
 * gain, clips it and measures again. master_loudness() drives the same steps in a loop, so both
 * routes share one computation.
 */
#include "engine/audio_openal/mastering.hpp"

#include <algorithm>
#include <cmath>

namespace ga::audio {
void soft_clip(std::span<float> samples, float ceiling) {
    // With a ceiling of 1.0 the knee is 0.6 and the room 0.4, so a sample of 1.0 becomes 0.6 + 0.4
    // x tanh(1), about 0.905.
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
    LoudnessMastering mastering(samples, ceiling, rms_dbfs);
    while (!mastering.done()) {
        mastering.step(samples.size() + 1);
    }
}

LoudnessMastering::LoudnessMastering(std::vector<float>& samples, float ceiling, double rms_dbfs)
    : samples_(samples), ceiling_(ceiling), rms_dbfs_(rms_dbfs) {}

// The squares are summed in sample order across slices, so each pass's RMS
// is the one a single loop over the clip gives.
void LoudnessMastering::step(std::size_t max_samples) {
    if (phase_ == Phase::done) {
        return;
    }
    // A step stops at the end of a pass even if max_samples allows more. With max_samples at 0 a
    // clip that has samples would not advance.
    const std::size_t n = samples_.size();
    const std::size_t end = at_ + std::min(max_samples, n - at_);
    if (phase_ == Phase::search) {
        for (std::size_t i = at_; i < end; ++i) {
            // Scaled from source_, not from the last result, so clipping does not pile up from
            // pass to pass.
            samples_[i] = static_cast<float>(source_[i] * gain_);
        }
        soft_clip(std::span<float>(samples_).subspan(at_, end - at_), ceiling_);
    }
    for (std::size_t i = at_; i < end; ++i) {
        sum_ += static_cast<double>(samples_[i]) * samples_[i];
    }
    at_ = end;
    if (at_ < n) {
        return;
    }
    const double rms = n == 0 ? 0.0 : std::sqrt(sum_ / static_cast<double>(n));
    at_ = 0;
    sum_ = 0.0;
    if (phase_ == Phase::measure) {
        // Silence, an empty clip or a ceiling not above 0 ends here with the samples unchanged.
        // The negated tests catch NaN too.
        if (!(rms > 0.0) || !(ceiling_ > 0.0f)) {
            phase_ = Phase::done;
            return;
        }
        target_ = std::pow(10.0, rms_dbfs_ / 20.0);
        max_gain_ = std::pow(10.0, kMaxMakeUpDb / 20.0);
        source_ = samples_;
        gain_ = std::min(target_ / rms, max_gain_);
        phase_ = Phase::search;
        return;
    }
    // The pass counter comes last, so it only rises when neither tolerance nor the gain limit has
    // ended the search.
    if (std::fabs(20.0 * std::log10(rms / target_)) < kLoudnessToleranceDb || gain_ >= max_gain_ ||
        ++search_step_ == kMaxSearchSteps) {
        phase_ = Phase::done;
        source_ = {};
        return;
    }
    // If a gain of 2 reached 0.095 for a target of 0.1, the next gain is 2 x 0.1 / 0.095, about
    // 2.105.
    gain_ = std::min(gain_ * (target_ / rms), max_gain_);
}

}  // namespace ga::audio
