/*
 * Maps a DeviceKind to a device: the two OpenAL kinds pass an opener of the same signature to
 * open_output_or_silent(), while the silent kind builds a NullDevice directly.
 */
#include "engine/audio_openal/make_device.hpp"

#include "engine/audio_openal/null_device.hpp"
#include "engine/audio_openal/openal_device.hpp"

#if __has_include(<AL/alext.h>)
#include "engine/audio_openal/loopback_device.hpp"
#define GA_HAVE_LOOPBACK 1
#endif

#include <string>

namespace ga::audio {

namespace {

// Only max_voices is taken from the options; sample rate and channels keep LoopbackFormat's
// defaults, and the device name is not used.
std::unique_ptr<Device> open_loopback(const OutputOptions& options, std::string& why) {
#ifdef GA_HAVE_LOOPBACK
    LoopbackFormat format;
    format.max_voices = options.max_voices;
    return LoopbackDevice::open(format, why);
#else
    // The browser's OpenAL has no loopback extension.
    (void)options;
    why = "this build's OpenAL has no loopback device";
    return nullptr;
#endif
}

}  // namespace

std::unique_ptr<Device> make_device(DeviceKind kind, Log& log, const OutputOptions& options) {
    switch (kind) {
        case DeviceKind::output: return open_output_or_silent(&OpenAlDevice::open_as_device, log, options);
        case DeviceKind::loopback: return open_output_or_silent(&open_loopback, log, options);
        case DeviceKind::silent: break;
    }
    // The silent kind is asked for, not a fallback, so nothing is logged here.
    return std::make_unique<NullDevice>();
}

}  // namespace ga::audio
