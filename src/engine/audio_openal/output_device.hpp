// A sound card's device, as the game asks for one without linking OpenAL
// itself: whoever can open one (OpenAL linked in, or the window module that
// carries it) hands the game an OutputOpener.
#pragma once

#include "engine/audio_openal/device.hpp"

#include "platform/log.hpp"

#include <memory>
#include <string>

namespace ga::audio {

inline constexpr int kDefaultMaxVoices = 64;

struct OutputOptions {
    std::string device_name;             // empty: the system's default output
    int max_voices = kDefaultMaxVoices;  // at least 1
};

// Opens an output device; on failure returns nullptr and says why.
using OutputOpener = std::unique_ptr<Device> (*)(const OutputOptions& options, std::string& why);

// Never fails: when `open` is null or cannot give a device it logs exactly
// one line, "audio: no output device (<why>); running silent", and returns
// a NullDevice.
std::unique_ptr<Device> open_output_or_silent(OutputOpener open, Log& log, const OutputOptions& options = {});

}  // namespace ga::audio
