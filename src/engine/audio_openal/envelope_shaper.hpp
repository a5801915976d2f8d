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
    float decay_factor_;      // per-frame shrink of the level above sustain
    float above_sustain_ = 1.0f;
    float level_ = 0.0f;
    float release_from_ = 0.0f;
};

}  // namespace ga::audio
