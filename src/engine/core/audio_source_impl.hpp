// The engine's audio source: the platform's AudioSource plus what only the
// engine may touch (its source on the device, the clip the device was last
// given). The registry makes this type wherever a scene or game code asks
// for an AudioSource.
#pragma once

#include "engine/audio_openal/device.hpp"
#include "platform/audio.hpp"

namespace ga {

class AudioSourceImpl final : public AudioSource {
public:
    void play() override;
    void stop() override;
    bool is_playing() const override;

    void visit_fields(FieldVisitor& v) override;
    void on_disable() override;
    ~AudioSourceImpl() override;

    // Once per frame, after the after-frame steps: hands the fields to the
    // device. Only sources that have played have a device source.
    void sync();

private:
    audio::Device& device() const;
    void hand_over_clip();

    audio::SourceId source_;                  // invalid until the first play()
    const AudioClip* device_clip_ = nullptr;  // what the device was last given
    bool playing_ = false;                    // refreshed for dumps
};

}  // namespace ga
