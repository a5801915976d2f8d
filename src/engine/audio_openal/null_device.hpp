// A device that mixes nothing but keeps every source's state exactly as an
// audible one would, so game logic (and its tests) behave the same without
// sound: update(dt) moves playing sources on by dt x pitch, loops wrap, and a
// non-looping clip stops (and rewinds) once its length is reached.
// It needs a clip's length only, never its samples: headless runs play clips
// that were never synthesised.
#pragma once

#include "engine/audio_openal/device.hpp"
#include "engine/audio_openal/source_table.hpp"

namespace ga::audio {

class NullDevice final : public Device {
public:
    DeviceKind kind() const override { return DeviceKind::silent; }

    SourceId create_source() override;
    void destroy_source(SourceId id) override;
    void set_clip(SourceId id, const ClipData* clip) override;
    void set_looping(SourceId id, bool looping) override;
    void set_mute(SourceId id, bool muted) override;
    void play(SourceId id) override;
    void stop(SourceId id) override;
    bool is_playing(SourceId id) const override;
    std::optional<SourceState> state(SourceId id) const override;
    std::size_t source_count() const override { return sources_.live_count(); }
    void forget_clip(const ClipData* clip) override;
    void update(float dt) override;

protected:
    void apply_volume(SourceId id, float volume) override;
    void apply_pitch(SourceId id, float pitch) override;

private:
    SourceState* find(SourceId id);

    SourceTable sources_;
};

}  // namespace ga::audio
