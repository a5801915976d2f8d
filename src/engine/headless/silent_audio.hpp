// Audio for headless runs: keeps every source's state (clip, volume, pitch,
// looping, mute, playing) and its play position, and mixes nothing. A
// non-looping clip stops once its length (at the source's pitch) has
// played, as on a real device. Needs no samples, so no clip is synthesised.
#pragma once

#include <vector>

#include "engine/core/backends.hpp"

namespace ga {

class SilentAudio final : public AudioBackend {
public:
    struct State {
        const AudioClip* clip = nullptr;
        float volume = 1.0f;
        float pitch = 1.0f;
        bool looping = false;
        bool mute = false;
        bool playing = false;
        float position = 0.0f;  // seconds into the clip
        bool live = false;
    };

    SourceId create_source() override;
    void destroy_source(SourceId id) override;
    void set_clip(SourceId id, const AudioClip* clip) override;
    void set_volume(SourceId id, float volume) override { if (State* s = find(id)) s->volume = volume; }
    void set_pitch(SourceId id, float pitch) override { if (State* s = find(id)) s->pitch = pitch; }
    void set_looping(SourceId id, bool looping) override { if (State* s = find(id)) s->looping = looping; }
    void set_mute(SourceId id, bool mute) override { if (State* s = find(id)) s->mute = mute; }
    void play(SourceId id) override;
    void stop(SourceId id) override;
    bool is_playing(SourceId id) const override;
    void update(float dt) override;

    const State* state(SourceId id) const;
    std::size_t live_sources() const;

private:
    State* find(SourceId id);
    std::vector<State> sources_;
    std::vector<SourceId> free_;
};

}  // namespace ga
