/*
 * Tries the given opener and falls back to a silent device, so the caller gets one either way.
 */
#include "engine/audio_openal/output_device.hpp"

#include "engine/audio_openal/null_device.hpp"

namespace ga::audio {

std::unique_ptr<Device> open_output_or_silent(OutputOpener open, Log& log, const OutputOptions& options) {
    // Remains the logged reason when there is no opener to replace it.
    std::string why = "this program opens no sound card";
    std::unique_ptr<Device> device = open != nullptr ? open(options, why) : nullptr;
    if (device == nullptr) {
        log.error("audio: no output device (" + why + "); running silent");
        return std::make_unique<NullDevice>();
    }
    return device;
}

}  // namespace ga::audio
