/*
 * Drives one device source from the component's fields. The first play() creates the source and
 * registers the component with its scene; from then on sync() pushes the fields again, so a volume
 * changed during playback is heard without another play(). The destructor gives back both.
 */
#include "engine/core/audio_source_impl.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/scene_impl.hpp"
#include "platform/fields.hpp"

namespace ga {

audio::Device& AudioSourceImpl::device() const { return static_cast<SceneImpl&>(scene()).engine().audio(); }

void AudioSourceImpl::visit_fields(FieldVisitor& v) {
    // The visitor works on stored fields, so the device's live answer is copied into playing_
    // before it is visited.
    playing_ = is_playing();
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("mute", mute);
    v("playing", playing_);
}

void AudioSourceImpl::hand_over_clip() {
    device().set_clip(source_, static_cast<SceneImpl&>(scene()).engine().clip_data(clip));
    device_clip_ = clip;
}

void AudioSourceImpl::play() {
    audio::Device& d = device();
    // A replay reuses the source and must not register twice.
    if (!source_.valid()) {
        source_ = d.create_source();
        static_cast<SceneImpl&>(scene()).register_audio_source(*this);
    }
    hand_over_clip();
    d.set_volume(source_, volume);
    d.set_pitch(source_, pitch);
    d.set_looping(source_, loop);
    d.set_mute(source_, mute);
    d.play(source_);
}

void AudioSourceImpl::stop() {
    if (source_.valid()) device().stop(source_);
}

bool AudioSourceImpl::is_playing() const { return source_.valid() && device().is_playing(source_); }

void AudioSourceImpl::on_disable() { stop(); }

void AudioSourceImpl::sync() {
    audio::Device& d = device();
    // Compared by pointer, so the device gets a clip only when the field changed, null included.
    if (clip != device_clip_) hand_over_clip();
    d.set_volume(source_, volume);
    d.set_pitch(source_, pitch);
    d.set_looping(source_, loop);
    d.set_mute(source_, mute);
}

AudioSourceImpl::~AudioSourceImpl() {
    if (!source_.valid()) return;
    device().destroy_source(source_);
    static_cast<SceneImpl&>(scene()).unregister_audio_source(*this);
}

}  // namespace ga
