// A synthesised sound, ready for a device: mono samples at one sample rate.
//
// Clips are plain data. A device keeps a pointer to the clip it plays and an
// upload of its samples keyed by that pointer, so a clip must stay alive (and
// unchanged) for as long as any device may play it; ClipLibrary keeps its
// clips for its whole lifetime.
#pragma once

#include <string>
#include <vector>

namespace ga::audio {

struct ClipData {
    std::string name;          // asset name, e.g. "click"
    int sample_rate = 44100;   // frames per second, > 0
    std::vector<float> samples;  // mono, each in [-1, 1]

    // samples.size() / sample_rate; 0 for an empty clip or a bad rate.
    float length_seconds() const;
};

}  // namespace ga::audio
