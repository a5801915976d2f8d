// The OpenAL Soft backend: sources of the Device interface mixed by OpenAL.
//
// Clips: one AL buffer per clip (16-bit mono), uploaded the first time a
// source is given the clip and shared by every source playing it.
// Voices: OpenAL caps how many sources can exist, so AL sources form a pool
// of at most max_voices; a Device source holds one only while it plays and
// returns it when it stops, ends or is destroyed. When every voice is busy,
// play() takes the voice of the longest-playing non-looping sound (that
// source stops); when every voice is looping, the new sound is dropped.
// Sources are head-relative at the listener, so mono clips play centred
// with no distance attenuation.
//
// Each device has its own AL context and makes it current (per thread, with
// ALC_EXT_thread_local_context where available) on every call, so several
// devices can live in one process. Use one device from one thread at a time.
#pragma once

#include "engine/audio_openal/device.hpp"
#include "engine/audio_openal/output_device.hpp"
#include "engine/audio_openal/source_table.hpp"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace ga::audio {

class OpenAlDevice : public Device {
public:
    // Opens an output device; on failure returns nullptr and says why.
    static std::unique_ptr<OpenAlDevice> open_output(const OutputOptions& options, std::string& why);
    // The same as an OutputOpener.
    static std::unique_ptr<Device> open_as_device(const OutputOptions& options, std::string& why) {
        return open_output(options, why);
    }

    ~OpenAlDevice() override;
    OpenAlDevice(const OpenAlDevice&) = delete;
    OpenAlDevice& operator=(const OpenAlDevice&) = delete;

    DeviceKind kind() const override { return kind_; }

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

    // AL sources currently playing for a Device source, at most max_voices().
    std::size_t voices_in_use() const;
    int max_voices() const { return max_voices_; }
    std::size_t uploaded_clips() const { return buffers_.size(); }

protected:
    void apply_volume(SourceId id, float volume) override;
    void apply_pitch(SourceId id, float pitch) override;

    // Takes ownership of both; `context` belongs to `device`.
    OpenAlDevice(DeviceKind kind, ALCdevice* device, ALCcontext* context, int max_voices);
    ALCdevice* al_device() const { return device_; }

private:
    using SetThreadContext = ALCboolean (*)(ALCcontext*);
    using GetThreadContext = ALCcontext* (*)();

    struct Voice {
        ALuint source = 0;
        SourceId owner;  // invalid while free
        std::uint64_t started = 0;
    };

    void make_current() const;
    SourceTable::Slot* live(SourceId id);
    ALuint buffer_for(const ClipData* clip);
    int acquire_voice();
    void release_voice(SourceTable::Slot& slot);
    bool voice_sounding(int voice) const;
    void apply_gain(const SourceTable::Slot& slot) const;

    DeviceKind kind_;
    ALCdevice* device_;
    ALCcontext* context_;
    SetThreadContext set_thread_context_ = nullptr;
    GetThreadContext get_thread_context_ = nullptr;
    int max_voices_;
    SourceTable sources_;
    std::vector<Voice> voices_;
    std::unordered_map<const ClipData*, ALuint> buffers_;
    std::uint64_t plays_ = 0;
};

}  // namespace ga::audio
