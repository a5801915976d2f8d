/*
 * Keeps sources in a vector indexed by id, with the ids of destroyed ones on a free list for
 * reuse. Calls that take an id look it up through find(), so an id out of range or destroyed is
 * ignored or reads as not playing. Play positions advance only in update().
 */
#include "engine/headless/silent_audio.hpp"

#include "platform/audio.hpp"

namespace ga {

SilentAudio::State* SilentAudio::find(SourceId id) {
    if (id < 0 || static_cast<std::size_t>(id) >= sources_.size()) return nullptr;
    State& s = sources_[static_cast<std::size_t>(id)];
    return s.live ? &s : nullptr;
}

// The pointer is into sources_, so it holds only until create_source() next grows the vector.
const SilentAudio::State* SilentAudio::state(SourceId id) const { return const_cast<SilentAudio*>(this)->find(id); }

SilentAudio::SourceId SilentAudio::create_source() {
    SourceId id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<SourceId>(sources_.size());
        sources_.emplace_back();
    }
    sources_[static_cast<std::size_t>(id)] = State{};
    sources_[static_cast<std::size_t>(id)].live = true;
    return id;
}

void SilentAudio::destroy_source(SourceId id) {
    // A source already destroyed is not found, so its id cannot enter free_ twice and go to two
    // owners.
    if (State* s = find(id)) {
        *s = State{};
        free_.push_back(id);
    }
}

void SilentAudio::set_clip(SourceId id, const AudioClip* clip) {
    State* s = find(id);
    if (!s) return;
    if (s->clip != clip) {  // a new clip stops the source, as on a device
        s->playing = false;
        s->position = 0.0f;
    }
    s->clip = clip;
}

void SilentAudio::play(SourceId id) {
    State* s = find(id);
    if (!s || !s->clip) return;
    s->playing = true;
    s->position = 0.0f;
}

void SilentAudio::stop(SourceId id) {
    if (State* s = find(id)) {
        s->playing = false;
        s->position = 0.0f;
    }
}

bool SilentAudio::is_playing(SourceId id) const {
    const State* s = state(id);
    return s && s->playing;
}

void SilentAudio::update(float dt) {
    for (State& s : sources_) {
        if (!s.live || !s.playing || !s.clip) continue;
        s.position += dt * s.pitch;
        const float length = s.clip->length;
        if (s.position < length) continue;
        // A looping clip keeps its overshoot: with length 2, position 5 becomes 1. A zero length
        // would never leave the loop, so such a clip stops instead.
        if (s.looping && length > 0.0f) {
            while (s.position >= length) s.position -= length;
        } else {
            s.playing = false;
            s.position = 0.0f;
        }
    }
}

std::size_t SilentAudio::live_sources() const {
    std::size_t n = 0;
    for (const State& s : sources_) n += s.live;
    return n;
}

}  // namespace ga
