// OpenAL mixing into memory instead of a sound card (ALC_SOFT_loopback):
// time moves only when render() is called, so tests can check exactly what
// the mix sounded like. Needs no sound card or audio server.
#pragma once

#include "engine/audio_openal/openal_device.hpp"

#include <AL/alext.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

namespace ga::audio {

struct LoopbackFormat {
    int sample_rate = 44100;  // frames per second
    int channels = 2;         // 1 (mono) or 2 (interleaved stereo)
    int max_voices = kDefaultMaxVoices;
};

class LoopbackDevice final : public OpenAlDevice {
public:
    // nullptr, with the reason in `why`, when OpenAL has no loopback support
    // or refuses the format.
    static std::unique_ptr<LoopbackDevice> open(const LoopbackFormat& format, std::string& why);

    int sample_rate() const { return format_.sample_rate; }
    int channels() const { return format_.channels; }

    // Mixes the next `frames` frames, 32-bit float, interleaved when stereo.
    // Renders fewer frames when `out` is shorter than frames x channels().
    void render(std::span<float> out, int frames);
    std::vector<float> render(int frames);

private:
    LoopbackDevice(ALCdevice* device, ALCcontext* context, const LoopbackFormat& format,
                   LPALCRENDERSAMPLESSOFT render_samples);

    LoopbackFormat format_;
    LPALCRENDERSAMPLESSOFT render_samples_;
};

}  // namespace ga::audio
