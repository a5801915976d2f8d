// ADSR amplitude, stepped a sample at a time for one note.
//
// Attack rises linearly; decay falls exponentially toward the sustain level
// (within 1% after `decay` seconds); once the held time is over the release
// fades from wherever the level is to exactly 0 after `release` seconds.
#pragma once

#include "engine/audio_openal/clip_description.hpp"

namespace ga::audio {

class EnvelopeShaper {
public:
    // `held_seconds`: time from the start to the beginning of the release.
    EnvelopeShaper(const Envelope& envelope, float held_seconds, int sample_rate);

    // Frames until the level is back at 0: held time plus release.
    long long total_frames() const { return held_frames_ + release_frames_; }
    float next();

private:
    long long frame_ = 0;
    long long attack_frames_;
    long long held_frames_;
    long long release_frames_;
    float sustain_;
    float decay_factor_;  // per-frame shrink of the level above sustain
    float above_sustain_ = 1.0f;
    float level_ = 0.0f;
    float release_from_ = 0.0f;
};

// Defined here so the per-sample loop can inline it.
inline float EnvelopeShaper::next() {
    const long long frame = frame_++;
    if (frame < held_frames_) {
        if (frame < attack_frames_) {
            level_ = static_cast<float>(frame) / static_cast<float>(attack_frames_);
        } else {
            level_ = sustain_ + (1.0f - sustain_) * above_sustain_;
            above_sustain_ *= decay_factor_;
        }
        release_from_ = level_;
        return level_;
    }
    const long long into_release = frame - held_frames_;
    if (into_release >= release_frames_) {
        return 0.0f;
    }
    const float left = 1.0f - static_cast<float>(into_release) / static_cast<float>(release_frames_);
    return release_from_ * left * left;
}

}  // namespace ga::audio
