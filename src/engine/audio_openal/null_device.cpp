/*
 * Simulates playback without making sound: sources keep their settings and a position that moves
 * only in update(). Calls look a source up by id, and an unknown id is ignored or reported as not
 * playing. A source is marked playing only by play(), which insists on a clip of positive length;
 * update() relies on that when it reads the clip.
 */
#include "engine/audio_openal/null_device.hpp"

#include <cmath>

namespace ga::audio {

SourceState* NullDevice::find(SourceId id) {
    SourceTable::Slot* slot = sources_.find(id);
    return slot == nullptr ? nullptr : &slot->state;
}

SourceId NullDevice::create_source() { return sources_.create(); }

void NullDevice::destroy_source(SourceId id) { sources_.destroy(id); }

void NullDevice::set_clip(SourceId id, const ClipData* clip) {
    // Setting the clip a source already has changes nothing, so playback goes on; a different clip
    // stops and rewinds it.
    if (SourceState* s = find(id); s != nullptr && s->clip != clip) {
        s->clip = clip;
        s->playing = false;
        s->position_seconds = 0.0f;
    }
}

void NullDevice::apply_volume(SourceId id, float volume) {
    if (SourceState* s = find(id)) {
        s->volume = volume;
    }
}

void NullDevice::apply_pitch(SourceId id, float pitch) {
    if (SourceState* s = find(id)) {
        s->pitch = pitch;
    }
}

void NullDevice::set_looping(SourceId id, bool looping) {
    if (SourceState* s = find(id)) {
        s->looping = looping;
    }
}

void NullDevice::set_mute(SourceId id, bool muted) {
    if (SourceState* s = find(id)) {
        s->muted = muted;
    }
}

void NullDevice::play(SourceId id) {
    SourceState* s = find(id);
    // The negated comparison also refuses a NaN length. Playing a source that is already playing
    // restarts it.
    if (s == nullptr || s->clip == nullptr || !(s->clip->length_seconds() > 0.0f)) {
        return;
    }
    s->playing = true;
    s->position_seconds = 0.0f;
}

void NullDevice::stop(SourceId id) {
    if (SourceState* s = find(id)) {
        s->playing = false;
        s->position_seconds = 0.0f;
    }
}

bool NullDevice::is_playing(SourceId id) const {
    const SourceTable::Slot* slot = sources_.find(id);
    return slot != nullptr && slot->state.playing;
}

std::optional<SourceState> NullDevice::state(SourceId id) const {
    const SourceTable::Slot* slot = sources_.find(id);
    if (slot == nullptr) {
        return std::nullopt;
    }
    return slot->state;
}

// Sources hold plain pointers to clips, so this must run before a clip is destroyed, or update()
// could read a dead one.
void NullDevice::forget_clip(const ClipData* clip) {
    for (SourceTable::Slot& slot : sources_.slots()) {
        if (slot.alive && slot.state.clip == clip) {
            slot.state.clip = nullptr;
            slot.state.playing = false;
            slot.state.position_seconds = 0.0f;
        }
    }
}

void NullDevice::update(float dt) {
    // Written negated so that a NaN step is ignored along with zero and negative ones.
    if (!(dt > 0.0f)) {
        return;
    }
    for (SourceTable::Slot& slot : sources_.slots()) {
        SourceState& s = slot.state;
        if (!slot.alive || !s.playing) {
            continue;
        }
        const float length = s.clip->length_seconds();
        s.position_seconds += dt * s.pitch;
        if (s.position_seconds < length) {
            continue;
        }
        if (s.looping) {
            // Keeps the overshoot, even over several loops: 5.5 seconds into a 2 second clip
            // becomes 1.5.
            s.position_seconds = std::fmod(s.position_seconds, length);
        } else {
            s.playing = false;
            s.position_seconds = 0.0f;
        }
    }
}

}  // namespace ga::audio
