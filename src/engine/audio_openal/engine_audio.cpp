/*
 * Maps the engine's integer source ids to device sources and holds a clip back until the library
 * has made its samples. set_clip either hands the clip over at once or marks it pending; play then
 * only notes the request, and update carries out both once the clip is ready. pending_ counts the
 * live sources with clip_pending set, so code that changes the flag must change the count too.
 */
#include "engine/audio_openal/engine_audio.hpp"

#include "engine/audio_openal/clip_library.hpp"
#include "engine/audio_openal/make_device.hpp"
#include "engine/core/assets.hpp"
#include "platform/audio.hpp"

namespace ga {

EngineAudio::EngineAudio(const std::filesystem::path& clips_dir, audio::DeviceKind device_kind, Log& log)
    : library_(std::make_unique<audio::ClipLibrary>(clips_dir, log)), device_(audio::make_device(device_kind, log)) {}

EngineAudio::~EngineAudio() {
    // Sources first, then the device, then the clips the device points at.
    for (Source& s : sources_)
        if (s.live) device_->destroy_source(s.device_id);
    device_.reset();
    library_.reset();
}

void EngineAudio::register_clips(AssetLibrary& assets) const {
    for (const std::string& name : library_->names()) {
        AudioClip clip;
        clip.name = name;
        clip.length = library_->length_seconds(name).value_or(0.0f);
        assets.add_clip(std::move(clip));
    }
}

EngineAudio::Source* EngineAudio::find(SourceId id) {
    // Ids are slot indexes. A negative, too large or freed one gives null, which makes the public
    // calls do nothing.
    if (id < 0 || static_cast<std::size_t>(id) >= sources_.size() || !sources_[static_cast<std::size_t>(id)].live)
        return nullptr;
    return &sources_[static_cast<std::size_t>(id)];
}

const EngineAudio::Source* EngineAudio::find(SourceId id) const {
    return const_cast<EngineAudio*>(this)->find(id);
}

EngineAudio::SourceId EngineAudio::create_source() {
    SourceId id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = static_cast<SourceId>(sources_.size());
        // Growing the vector may move its elements, so a pointer from find() must not be kept
        // across this call.
        sources_.emplace_back();
    }
    Source& s = sources_[static_cast<std::size_t>(id)];
    s = Source{};
    s.device_id = device_->create_source();
    s.live = true;
    return id;
}

void EngineAudio::destroy_source(SourceId id) {
    Source* s = find(id);
    if (!s) return;
    // The count must drop before the slot is reset, because the reset clears the flag.
    if (s->clip_pending) --pending_;
    device_->destroy_source(s->device_id);
    *s = Source{};
    free_.push_back(id);
}

void EngineAudio::hand_over_clip(Source& s) {
    const audio::ClipData* data = s.clip ? library_->get(s.clip->name) : nullptr;
    device_->set_clip(s.device_id, data);
}

void EngineAudio::set_clip(SourceId id, const AudioClip* clip) {
    Source* s = find(id);
    if (!s) return;
    // The clip being replaced may itself still be pending, so it is taken off the count before the
    // new one is judged.
    if (s->clip_pending) --pending_;
    s->clip = clip;
    // A play() noted for the old clip does not carry over; play() has to follow set_clip().
    s->play_pending = false;
    s->clip_pending = clip && !library_->is_ready(clip->name);
    if (s->clip_pending) {
        ++pending_;
        library_->prefer(clip->name);
        // Detaching the old clip stops it; otherwise it would sound on while the new one is being
        // made.
        device_->set_clip(s->device_id, nullptr);
    } else {
        hand_over_clip(*s);
    }
}

void EngineAudio::set_volume(SourceId id, float volume) {
    // Settings reach the device even while a clip is pending, so they are in place when it starts.
    if (Source* s = find(id)) device_->set_volume(s->device_id, volume);
}
void EngineAudio::set_pitch(SourceId id, float pitch) {
    if (Source* s = find(id)) device_->set_pitch(s->device_id, pitch);
}
void EngineAudio::set_looping(SourceId id, bool looping) {
    if (Source* s = find(id)) device_->set_looping(s->device_id, looping);
}
void EngineAudio::set_mute(SourceId id, bool mute) {
    if (Source* s = find(id)) device_->set_mute(s->device_id, mute);
}

void EngineAudio::play(SourceId id) {
    Source* s = find(id);
    if (!s) return;
    if (s->clip_pending) s->play_pending = true;
    else device_->play(s->device_id);
}

void EngineAudio::stop(SourceId id) {
    Source* s = find(id);
    if (!s) return;
    s->play_pending = false;
    device_->stop(s->device_id);
}

bool EngineAudio::is_playing(SourceId id) const {
    const Source* s = find(id);
    if (!s) return false;
    // A noted play() counts as playing, so a caller waiting for the end does not take a sound that
    // has yet to start for a finished one.
    return s->play_pending || device_->is_playing(s->device_id);
}

void EngineAudio::update(float dt) {
    // Without waiting sources the scan is skipped.
    if (pending_ > 0) {
        for (Source& s : sources_) {
            if (!s.live || !s.clip_pending || !library_->is_ready(s.clip->name)) continue;
            s.clip_pending = false;
            --pending_;
            // The clip goes first, since the device ignores play() on a source without one.
            hand_over_clip(s);
            if (s.play_pending) {
                s.play_pending = false;
                device_->play(s.device_id);
            }
        }
    }
    device_->update(dt);
}

}  // namespace ga
