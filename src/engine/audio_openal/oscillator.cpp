/*
 * Sets up an oscillator, keeping only the fraction of the start phase: 2.25 becomes 0.25, and
 * -0.25 becomes 0.75.
 */
#include "engine/audio_openal/oscillator.hpp"

#include <cmath>
#include <numbers>

namespace ga::audio {

Oscillator::Oscillator(Wave wave, float duty, std::uint64_t noise_seed, double start_phase)
    : wave_(wave), duty_(duty), phase_(start_phase - std::floor(start_phase)), noise_(noise_seed) {}

}  // namespace ga::audio
