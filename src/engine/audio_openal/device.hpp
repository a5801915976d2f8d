// The sound output the engine talks to: sources that each play one clip.
//
// One interface for every device: OpenAL on a sound card, OpenAL mixing into
// memory (loopback, for tests and tools), and a silent one that keeps state
// and mixes nothing (headless runs). A SynthesisGate in front of any of them
// holds back sources whose clip is still being synthesised.
//
// A source is cheap and holds state only (clip, volume, pitch, looping, mute);
// a backend gives it a mixing voice just while it plays, so a game may create
// one source per short sound and destroy it once the sound is over.
// Ids of destroyed sources are stale: calls with them do nothing and
// is_playing() is false, even after the slot is reused by a new source.
//
// Rules every backend keeps:
//   - play() starts the clip from its beginning, also when already playing.
//     Without a clip (or with an empty one) it does nothing.
//   - stop() ends playback and rewinds; a non-looping clip stops by itself at
//     its end (seen after the next update(), or at once through is_playing()).
//   - set_clip() with a different clip stops the source first.
//   - mute silences a source but it keeps playing (and its position moves on).
//   - volume is clamped into [0, 1], pitch into [kMinPitch, kMaxPitch], here
//     and nowhere else (a NaN volume gives 0, a NaN pitch 1); a pitch of 2
//     plays twice as fast and an octave up.
// Clips are not copied by the device: a clip must outlive the device or be
// passed to forget_clip() before it is destroyed. A device reads a clip's
// samples as soon as it is given the clip, so it is given only clips whose
// samples are made (a SynthesisGate sees to that); the silent device reads
// only a clip's length.
//
// One device is used from one thread at a time. Devices share nothing, so
// two can run side by side in one process.
#pragma once

#include "engine/audio_openal/clip_data.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace ga::audio {

inline constexpr float kMinPitch = 1.0f / 16.0f;
inline constexpr float kMaxPitch = 16.0f;

float clamp_volume(float volume);  // into [0, 1]; NaN gives 0
float clamp_pitch(float pitch);    // into [kMinPitch, kMaxPitch]; NaN gives 1

struct SourceId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0: never a live source

    bool valid() const { return generation != 0; }
    friend bool operator==(const SourceId&, const SourceId&) = default;
};

struct SourceState {
    const ClipData* clip = nullptr;
    float volume = 1.0f;
    float pitch = 1.0f;
    bool looping = false;
    bool muted = false;
    bool playing = false;
    float position_seconds = 0.0f;  // into the clip, at the clip's own speed
};

enum class DeviceKind {
    output,    // OpenAL on a real (or configured) output device
    loopback,  // OpenAL mixing into memory on demand, for tests and tools
    silent,    // keeps state, mixes nothing
};

class Device {
public:
    virtual ~Device() = default;

    virtual DeviceKind kind() const = 0;

    virtual SourceId create_source() = 0;
    virtual void destroy_source(SourceId id) = 0;
    virtual void set_clip(SourceId id, const ClipData* clip) = 0;
    void set_volume(SourceId id, float volume) { apply_volume(id, clamp_volume(volume)); }
    void set_pitch(SourceId id, float pitch) { apply_pitch(id, clamp_pitch(pitch)); }
    virtual void set_looping(SourceId id, bool looping) = 0;
    virtual void set_mute(SourceId id, bool muted) = 0;
    virtual void play(SourceId id) = 0;
    virtual void stop(SourceId id) = 0;
    virtual bool is_playing(SourceId id) const = 0;
    // Everything about a live source; nullopt for a stale id.
    virtual std::optional<SourceState> state(SourceId id) const = 0;
    virtual std::size_t source_count() const = 0;

    // Stops every source playing `clip`, detaches it and frees the device's
    // copy of its samples. Call before destroying a clip the device has seen.
    virtual void forget_clip(const ClipData* clip) = 0;

    // Once per frame, `dt` seconds after the previous call.
    virtual void update(float dt) = 0;

protected:
    // Volume and pitch arrive clamped.
    virtual void apply_volume(SourceId id, float volume) = 0;
    virtual void apply_pitch(SourceId id, float pitch) = 0;
};

}  // namespace ga::audio
