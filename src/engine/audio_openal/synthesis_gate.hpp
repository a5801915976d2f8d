// A device in front of another that holds back sources whose clip is still
// being synthesised, so no frame ever waits for synthesis.
//
// A source given a clip that is not ready gets no clip on the device behind
// for now; a play() then waits, and the source starts (from its beginning)
// in the first update() after the store reports the clip ready. Meanwhile
// the gate answers as if it already played: is_playing() is true and state()
// shows the clip. The store is told which clips are wanted, so they come
// first. Everything else goes straight through, and the ids are those of the
// device behind.
//
// The gate knows nothing of threads: how (and where) samples get made is the
// store's business (see clip_store.hpp). Costs: nothing per call for a ready
// clip; a few is_ready() polls per frame while clips are awaited.
#pragma once

#include "engine/audio_openal/clip_store.hpp"
#include "engine/audio_openal/device.hpp"

#include <memory>
#include <vector>

namespace ga::audio {

class SynthesisGate final : public Device {
public:
    // `clips` must outlive the gate.
    SynthesisGate(std::unique_ptr<Device> device, ClipStore& clips);

    Device& device() { return *device_; }
    // Sources whose clip is still awaited.
    std::size_t waiting() const { return waiting_.size(); }

    DeviceKind kind() const override { return device_->kind(); }
    SourceId create_source() override { return device_->create_source(); }
    void destroy_source(SourceId id) override;
    void set_clip(SourceId id, const ClipData* clip) override;
    void set_looping(SourceId id, bool looping) override { device_->set_looping(id, looping); }
    void set_mute(SourceId id, bool muted) override { device_->set_mute(id, muted); }
    void play(SourceId id) override;
    void stop(SourceId id) override;
    bool is_playing(SourceId id) const override;
    std::optional<SourceState> state(SourceId id) const override;
    std::size_t source_count() const override { return device_->source_count(); }
    void forget_clip(const ClipData* clip) override;
    void update(float dt) override;

protected:
    void apply_volume(SourceId id, float volume) override { device_->set_volume(id, volume); }
    void apply_pitch(SourceId id, float pitch) override { device_->set_pitch(id, pitch); }

private:
    struct Waiting {
        SourceId id;
        const ClipData* clip = nullptr;
        bool play = false;  // play() came before the samples
    };
    Waiting* waiting_for(SourceId id);
    const Waiting* waiting_for(SourceId id) const;
    void stop_waiting(SourceId id);

    std::unique_ptr<Device> device_;
    ClipStore& clips_;
    std::vector<Waiting> waiting_;
};

}  // namespace ga::audio
