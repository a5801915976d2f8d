/*
 * Brings volume and pitch into range before a backend sees them.
 */
#include "engine/audio_openal/device.hpp"

#include <algorithm>
#include <cmath>

namespace ga::audio {

float clamp_volume(float volume) {
    // The negated test also catches NaN, which fails every ordered comparison.
    if (!(volume >= 0.0f)) {
        return 0.0f;
    }
    return std::min(volume, 1.0f);
}

float clamp_pitch(float pitch) {
    if (std::isnan(pitch)) {
        return 1.0f;
    }
    return std::clamp(pitch, kMinPitch, kMaxPitch);
}

}  // namespace ga::audio
