/*
 * Turns an envelope's times into frame counts and a per-frame decay factor, which next() then
 * steps through.
 */
#include "engine/audio_openal/envelope_shaper.hpp"

#include <algorithm>
#include <cmath>

namespace ga::audio {
namespace {

long long to_frames(float seconds, int sample_rate) {
    return std::max(0LL, std::llround(static_cast<double>(seconds) * sample_rate));
}

}  // namespace

EnvelopeShaper::EnvelopeShaper(const Envelope& envelope, float held_seconds, int sample_rate)
    : attack_frames_(std::max(1LL, to_frames(envelope.attack, sample_rate))),
      held_frames_(to_frames(held_seconds, sample_rate)),
      release_frames_(std::max(1LL, to_frames(envelope.release, sample_rate))),
      sustain_(envelope.sustain) {
    // ln(100) = 4.6: the distance to the sustain level falls to 1% over `decay`.
    const double decay_frames = std::max(1.0, static_cast<double>(envelope.decay) * sample_rate);
    // A decay of 0.1 s at 48000 Hz gives 4800 frames and a factor of about 0.99904. The floor of
    // one frame avoids a division by zero when decay is 0.
    decay_factor_ = static_cast<float>(std::exp(-4.605170185988091 / decay_frames));
}

}  // namespace ga::audio
