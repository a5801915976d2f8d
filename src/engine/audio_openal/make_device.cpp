#include "engine/audio_openal/make_device.hpp"

#include "engine/audio_openal/null_device.hpp"
#include "engine/audio_openal/openal_device.hpp"

#if __has_include(<AL/alext.h>)
#include "engine/audio_openal/loopback_device.hpp"
#define GA_HAVE_LOOPBACK 1
#endif

#include <string>

namespace ga::audio {

std::unique_ptr<Device> make_device(DeviceKind kind, Log& log, const OutputOptions& options) {
    std::string why;
    std::unique_ptr<Device> device;
    switch (kind) {
        case DeviceKind::output: device = OpenAlDevice::open_output(options, why); break;
        case DeviceKind::loopback: {
#ifdef GA_HAVE_LOOPBACK
            LoopbackFormat format;
            format.max_voices = options.max_voices;
            device = LoopbackDevice::open(format, why);
#else
            // The browser's OpenAL has no loopback extension.
            why = "this build's OpenAL has no loopback device";
#endif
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
