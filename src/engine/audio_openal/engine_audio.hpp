// The engine's audio: the clip library and a device behind the core's
// AudioBackend. Sources whose clip is still being synthesised start as soon
// as its samples are ready (music takes a moment; it never stalls a frame).
#pragma once

#include <filesystem>
#include <memory>

#include "engine/audio_openal/device.hpp"
#include "engine/core/backends.hpp"

namespace ga {

class Log;
class AssetLibrary;

namespace audio {
class ClipLibrary;
}

class EngineAudio final : public AudioBackend {
public:
    // `device_kind`: the real output (falls back to silence with one log
    // line) or the loopback device of tests.
    EngineAudio(const std::filesystem::path& clips_dir, audio::DeviceKind device_kind, Log& log);
    ~EngineAudio() override;

    // Makes every clip known to the assets by name, with its length.
    void register_clips(AssetLibrary& assets) const;
    audio::Device& device() { return *device_; }
    audio::ClipLibrary& library() { return *library_; }

    SourceId create_source() override;
    void destroy_source(SourceId id) override;
    void set_clip(SourceId id, const AudioClip* clip) override;
    void set_volume(SourceId id, float volume) override;
    void set_pitch(SourceId id, float pitch) override;
    void set_looping(SourceId id, bool looping) override;
    void set_mute(SourceId id, bool mute) override;
    void play(SourceId id) override;
    void stop(SourceId id) override;
    bool is_playing(SourceId id) const override;
    void update(float dt) override;

private:
    struct Source {
        audio::SourceId device_id;
        const AudioClip* clip = nullptr;
        bool clip_pending = false;  // the clip's samples are not ready yet
        bool play_pending = false;  // play() came before the samples
        bool live = false;
    };
    Source* find(SourceId id);
    const Source* find(SourceId id) const;
    void hand_over_clip(Source& s);

    std::unique_ptr<audio::ClipLibrary> library_;
    std::unique_ptr<audio::Device> device_;
    std::vector<Source> sources_;
    std::vector<SourceId> free_;
    std::size_t pending_ = 0;
};

}  // namespace ga
