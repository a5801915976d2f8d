// Writing sound to a WAV file: 32-bit float samples, so nothing is rounded
// or clipped on the way to the listener's player.
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace ga::tools {

// Interleaved samples for `channels` channels. False, with the reason in
// `error`, when the file cannot be written.
bool write_float_wav(const std::filesystem::path& path, std::span<const float> interleaved, int channels,
                     int sample_rate, std::string& error);

}  // namespace ga::tools
