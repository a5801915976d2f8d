/*
 * Computes a clip's length from its frame count alone, needing none of its samples.
 */
#include "engine/audio_openal/clip_data.hpp"

namespace ga::audio {

float ClipData::length_seconds() const {
    if (sample_rate <= 0) {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(frames) / static_cast<double>(sample_rate));
}

}  // namespace ga::audio
