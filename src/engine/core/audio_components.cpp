/*
 * Connects AudioSource components to the audio backend. The backend's source is created on the
 * first play and kept until the component is destroyed; a negative id means there is none yet.
 * After that, sync carries changed fields across. Without a backend, the playing flag alone
 * answers is_playing.
 */
#include "engine/core/engine.hpp"
#include "engine/core/scene_impl.hpp"
#include "platform/audio.hpp"
#include "platform/fields.hpp"

namespace ga {

namespace {
AudioBackend* backend_of(const Component& c) { return static_cast<SceneImpl&>(c.scene()).engine().audio(); }
}  // namespace

void AudioSource::visit_fields(FieldVisitor& v) {
    // Refreshed first, so the visitor sees the backend's state and not the flag left by the last
    // play.
    playing = is_playing();
    v("clip", clip);
    v("volume", volume);
    v("pitch", pitch);
    v("loop", loop);
    v("mute", mute);
    v("playing", playing);
}

void AudioSource::play() {
    AudioBackend* a = backend_of(*this);
    auto& scene = static_cast<SceneImpl&>(this->scene());
    // Must come before create_source, because the same negative id marks a source not yet made.
    if (source < 0) scene.register_audio_source(*this);
    playing = true;
    if (!a) return;
    if (source < 0) source = a->create_source();
    a->set_clip(source, clip);
    synced_clip_ = clip;
    a->set_volume(source, volume);
    a->set_pitch(source, pitch);
    a->set_looping(source, loop);
    a->set_mute(source, mute);
    a->play(source);
}

void AudioSource::stop() {
    playing = false;
    if (AudioBackend* a = backend_of(*this); a && source >= 0) a->stop(source);
}

bool AudioSource::is_playing() const {
    AudioBackend* a = backend_of(*this);
    if (!a) return playing;
    return source >= 0 && a->is_playing(source);
}

void AudioSource::on_disable() { stop(); }

void AudioSource::sync() {
    AudioBackend* a = backend_of(*this);
    if (!a || source < 0) return;
    // The clip is sent only when it differs from the last one sent; the other settings go every
    // time.
    if (clip != synced_clip_) {
        a->set_clip(source, clip);
        synced_clip_ = clip;
    }
    a->set_volume(source, volume);
    a->set_pitch(source, pitch);
    a->set_looping(source, loop);
    a->set_mute(source, mute);
}

// Reaches the backend through the scene, so the scene and its engine must still exist here.
AudioSource::~AudioSource() {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    if (AudioBackend* a = scene.engine().audio(); a && source >= 0) a->destroy_source(source);
    scene.unregister_audio_source(*this);
}

}  // namespace ga
