#include "engine/audio_openal/clip_description.hpp"

#include <algorithm>
#include <cmath>

namespace ga::audio {

std::size_t ClipDescription::frame_count() const {
    double seconds = 0.0;
    if (const auto* music = std::get_if<MusicBody>(&body)) {
        seconds = music->total_beats() * music->seconds_per_beat();
        // Music is cut exactly at the loop point: the seam must be a whole
        // number of frames, and rounding keeps the tempo true to within half a frame.
        return static_cast<std::size_t>(std::llround(seconds * sample_rate));
    }
    for (const Layer& layer : std::get<EffectBody>(body).layers) {
        seconds = std::max(seconds, static_cast<double>(layer.end()));
    }
    // Layer times are floats: 0.1 + 0.2 + 0.05 may land a hair past 0.35 s,
    // which must not cost a whole extra frame.
    return static_cast<std::size_t>(std::ceil(seconds * sample_rate - 1e-3));
}

float ClipDescription::length_seconds() const {
    return static_cast<float>(static_cast<double>(frame_count()) / static_cast<double>(sample_rate));
}

double midi_to_hz(double midi_note) { return 440.0 * std::exp2((midi_note - 69.0) / 12.0); }

}  // namespace ga::audio
