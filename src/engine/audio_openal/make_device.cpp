#include "engine/audio_openal/make_device.hpp"

#include "engine/audio_openal/loopback_device.hpp"
#include "engine/audio_openal/null_device.hpp"

#include <string>

namespace ga::audio {

std::unique_ptr<Device> make_device(DeviceKind kind, Log& log, const OutputOptions& options) {
    std::string why;
    std::unique_ptr<Device> device;
    switch (kind) {
        case DeviceKind::output: device = OpenAlDevice::open_output(options, why); break;
        case DeviceKind::loopback: {
            LoopbackFormat format;
            format.max_voices = options.max_voices;
            device = LoopbackDevice::open(format, why);
            break;
        }
        case DeviceKind::silent: return std::make_unique<NullDevice>();
    }
    if (device == nullptr) {
        log.error("audio: no output device (" + why + "); running silent");
        return std::make_unique<NullDevice>();
    }
    return device;
}

}  // namespace ga::audio
