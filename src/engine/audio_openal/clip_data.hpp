// A synthesised sound, ready for a device: mono samples at one sample rate.
//
// A clip's size is known before its samples: a clip library hands out clips
// at once, with `frames` set and `samples` still empty, and fills the samples
// in later (see clip_store.hpp). Once filled, `samples` holds exactly
// `frames` values and never changes again; `name`, `sample_rate` and
// `frames` never change at all, so they may be read while the samples are
// being made.
//
// Clips are plain data. A device keeps a pointer to the clip it plays and an
// upload of its samples keyed by that pointer, so a clip must stay alive (and
// unchanged) for as long as any device may play it; ClipLibrary keeps its
// clips for its whole lifetime.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace ga::audio {

struct ClipData {
    ClipData() = default;
    // A clip with its samples: `frames` is their number.
    ClipData(std::string clip_name, int rate, std::vector<float> clip_samples)
        : name(std::move(clip_name)), sample_rate(rate), samples(std::move(clip_samples)), frames(samples.size()) {}

    std::string name;            // asset name, e.g. "click"
    int sample_rate = 44100;     // frames per second, > 0
    std::vector<float> samples;  // mono, each in [-1, 1]; empty until made
    std::size_t frames = 0;      // the clip's length in frames

    // frames / sample_rate; 0 for an empty clip or a bad rate.
    float length_seconds() const;
    // True once the samples are there, as many as promised.
    bool has_samples() const { return frames > 0 && samples.size() == frames; }
};

}  // namespace ga::audio
