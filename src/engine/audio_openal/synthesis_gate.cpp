/*
 * Keeps a list of sources whose clips are not ready, with at most one entry each, because
 * set_clip() removes the old entry before adding another. While an entry exists, play() only marks
 * it, and state() lays its clip and flag over the device's answer. update() advances the store,
 * hands over ready clips, and updates the device last.
 */
#include "engine/audio_openal/synthesis_gate.hpp"

#include <algorithm>

namespace ga::audio {

SynthesisGate::SynthesisGate(std::unique_ptr<Device> device, ClipStore& clips)
    : device_(std::move(device)), clips_(clips) {}

SynthesisGate::Waiting* SynthesisGate::waiting_for(SourceId id) {
    const auto found = std::find_if(waiting_.begin(), waiting_.end(), [&](const Waiting& w) { return w.id == id; });
    return found == waiting_.end() ? nullptr : &*found;
}

const SynthesisGate::Waiting* SynthesisGate::waiting_for(SourceId id) const {
    return const_cast<SynthesisGate*>(this)->waiting_for(id);
}

void SynthesisGate::stop_waiting(SourceId id) {
    std::erase_if(waiting_, [&](const Waiting& w) { return w.id == id; });
}

void SynthesisGate::destroy_source(SourceId id) {
    // An entry left behind would make update() hand a clip to a destroyed source.
    stop_waiting(id);
    device_->destroy_source(id);
}

void SynthesisGate::set_clip(SourceId id, const ClipData* clip) {
    if (!device_->state(id)) {
        return;  // stale: nothing to wait for
    }
    stop_waiting(id);
    if (clip != nullptr && !clips_.is_ready(*clip)) {
        waiting_.push_back(Waiting{id, clip, false});
        clips_.want(*clip);
        // Removes the previous clip, which on an OpenAlDevice also stops it, so the old sound does
        // not run on during the wait.
        device_->set_clip(id, nullptr);
        return;
    }
    device_->set_clip(id, clip);
}

void SynthesisGate::play(SourceId id) {
    if (Waiting* w = waiting_for(id)) {
        w->play = true;
    } else {
        device_->play(id);
    }
}

// The entry stays in the list, so the clip still reaches the source later, but without starting.
void SynthesisGate::stop(SourceId id) {
    if (Waiting* w = waiting_for(id)) {
        w->play = false;
    }
    device_->stop(id);
}

bool SynthesisGate::is_playing(SourceId id) const {
    if (const Waiting* w = waiting_for(id)) {
        return w->play;
    }
    return device_->is_playing(id);
}

std::optional<SourceState> SynthesisGate::state(SourceId id) const {
    std::optional<SourceState> s = device_->state(id);
    if (const Waiting* w = waiting_for(id); s && w) {
        s->clip = w->clip;
        s->playing = w->play;
    }
    return s;
}

void SynthesisGate::forget_clip(const ClipData* clip) {
    // Entries hold raw pointers that update() dereferences, so they must go before the clip does.
    std::erase_if(waiting_, [&](const Waiting& w) { return w.clip == clip; });
    device_->forget_clip(clip);
}

void SynthesisGate::update(float dt) {
    clips_.update();
    // Handed on in the order they were asked for, so a frame's sounds keep theirs.
    std::size_t kept = 0;
    // Compacts the list in place: kept never passes the entry being read, so no unread entry is
    // overwritten. With A ready, B not and C ready, B moves to the front and the list shrinks to
    // one.
    for (const Waiting& w : waiting_) {
        if (!clips_.is_ready(*w.clip)) {
            waiting_[kept++] = w;
            continue;
        }
        device_->set_clip(w.id, w.clip);
        if (w.play) {
            device_->play(w.id);
        }
    }
    waiting_.resize(kept);
    device_->update(dt);
}

}  // namespace ga::audio
