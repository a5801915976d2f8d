/*
 * Opens an OpenAL device that mixes into the caller's memory and pulls frames from it. open()
 * looks up the extension's functions, checks the format, creates the context and hands device,
 * context and render function to the private constructor; a failure on the way sets `why` and
 * returns nullptr. Both render() overloads end in that stored function, the vector one by
 * allocating a buffer for the span one.
 */
#include "engine/audio_openal/loopback_device.hpp"

#include <algorithm>

namespace ga::audio {

std::unique_ptr<LoopbackDevice> LoopbackDevice::open(const LoopbackFormat& format, std::string& why) {
    // A null device asks about the library itself, as no device is open yet.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        why = "OpenAL has no ALC_SOFT_loopback";
        return nullptr;
    }
    const auto open_device =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    const auto is_supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    const auto render_samples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (open_device == nullptr || is_supported == nullptr || render_samples == nullptr) {
        why = "ALC_SOFT_loopback functions are missing";
        return nullptr;
    }
    // Later code leans on this check: the mapping below treats every count but 1 as stereo, and
    // render() divides by the channel count.
    if (format.channels != 1 && format.channels != 2) {
        why = "loopback has 1 or 2 channels, not " + std::to_string(format.channels);
        return nullptr;
    }
    ALCdevice* device = open_device(nullptr);
    if (device == nullptr) {
        why = "the loopback device did not open";
        return nullptr;
    }
    const ALCint channels = format.channels == 1 ? ALC_MONO_SOFT : ALC_STEREO_SOFT;
    if (is_supported(device, format.sample_rate, channels, ALC_FLOAT_SOFT) != ALC_TRUE) {
        why = "loopback refuses " + std::to_string(format.sample_rate) + " Hz float with " +
              std::to_string(format.channels) + " channel(s)";
        // From the opening of the device until the constructor takes it, each failure path has to
        // close it here in open().
        alcCloseDevice(device);
        return nullptr;
    }
    // What is rendered must be the mix itself: no head-related filtering and
    // no limiter reshaping the levels tests measure.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 channels,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 format.sample_rate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,
                                 0};
    // The attributes are key and value pairs ended by a single 0. They repeat the format
    // is_supported() accepted, and the float type must match the buffers render() passes.
    ALCcontext* context = alcCreateContext(device, attributes);
    if (context == nullptr) {
        // The error code is read before the close, because alcGetError needs the device still
        // open.
        why = "no loopback context (ALC error " + std::to_string(alcGetError(device)) + ")";
        alcCloseDevice(device);
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<LoopbackDevice>(new LoopbackDevice(device, context, format, render_samples));
}

LoopbackDevice::LoopbackDevice(ALCdevice* device, ALCcontext* context, const LoopbackFormat& format,
                               LPALCRENDERSAMPLESSOFT render_samples)
    : OpenAlDevice(DeviceKind::loopback, device, context, format.max_voices),
      format_(format),
      render_samples_(render_samples) {}

void LoopbackDevice::render(std::span<float> out, int frames) {
    // Whole frames only: 9 floats in stereo hold 4 frames, and the ninth float is left untouched.
    // The clamp also turns a negative request into 0.
    const auto fit = static_cast<int>(out.size() / static_cast<std::size_t>(format_.channels));
    frames = std::clamp(frames, 0, fit);
    if (frames > 0) {
        render_samples_(al_device(), out.data(), frames);
    }
}

std::vector<float> LoopbackDevice::render(int frames) {
    // Without the max, a negative count would become a huge size_t; with it the result is an empty
    // vector.
    std::vector<float> out(static_cast<std::size_t>(std::max(frames, 0)) * static_cast<std::size_t>(format_.channels));
    render(out, frames);
    return out;
}

}  // namespace ga::audio
