/*
 * Resolves a source id to a table slot, and lends the slot a pooled AL source from play() until
 * the sound stops, ends or is displaced. The slot's voice index and the pool entry's owner id
 * refer to each other; play() sets both and release_voice() clears both. Settings go into the slot
 * first and then to the voice if there is one, so a source without a voice keeps them for its next
 * play(). AL calls act on the current context, so each path makes this device's context current
 * before touching a voice or buffer.
 */
#include "engine/audio_openal/openal_device.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ga::audio {
namespace {

std::string alc_error_text(ALCdevice* device) {
    // Reading the error also clears it, so it is fetched once and kept for both the text and the
    // numeric fallback.
    const ALCenum error = alcGetError(device);
    const ALCchar* text = alcGetString(device, error);
    return text != nullptr ? std::string(text) : "ALC error " + std::to_string(error);
}

// Clamping comes before scaling because a sample beyond full scale would not fit in 16 bits. For
// example 1.0 becomes 32767, -1.0 becomes -32767, 0.5 becomes 16384, and 1.2 is held at 32767.
std::vector<ALshort> to_pcm16(const std::vector<float>& samples) {
    std::vector<ALshort> pcm(samples.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const float clamped = std::clamp(samples[i], -1.0f, 1.0f);
        pcm[i] = static_cast<ALshort>(std::lround(clamped * 32767.0f));
    }
    return pcm;
}

}  // namespace

std::unique_ptr<OpenAlDevice> OpenAlDevice::open_output(const OutputOptions& options, std::string& why) {
    const char* name = options.device_name.empty() ? nullptr : options.device_name.c_str();
    ALCdevice* device = alcOpenDevice(name);
    if (device == nullptr) {
        why = name == nullptr ? "the default device did not open" : "\"" + options.device_name + "\" did not open";
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (context == nullptr) {
        // The error is read while the device is still open, since it is stored per device.
        why = "no context: " + alc_error_text(device);
        alcCloseDevice(device);
        return nullptr;
    }
    // The constructor is protected, so make_unique could not call it. From here on the new object
    // closes both handles.
    return std::unique_ptr<OpenAlDevice>(new OpenAlDevice(DeviceKind::output, device, context, options.max_voices));
}

OpenAlDevice::OpenAlDevice(DeviceKind kind, ALCdevice* device, ALCcontext* context, int max_voices)
    : kind_(kind), device_(device), context_(context), max_voices_(std::max(1, max_voices)) {
    // Both entry points are kept or neither is: make_current() tests only the setter and then
    // calls the getter too.
    if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context") == ALC_TRUE) {
        set_thread_context_ = reinterpret_cast<SetThreadContext>(alcGetProcAddress(nullptr, "alcSetThreadContext"));
        get_thread_context_ = reinterpret_cast<GetThreadContext>(alcGetProcAddress(nullptr, "alcGetThreadContext"));
        if (set_thread_context_ == nullptr || get_thread_context_ == nullptr) {
            set_thread_context_ = nullptr;
            get_thread_context_ = nullptr;
        }
    }
    make_current();
}

OpenAlDevice::~OpenAlDevice() {
    make_current();
    for (Voice& voice : voices_) {
        alSourceStop(voice.source);
        // The buffer is detached and the source deleted before the buffers go, because AL refuses
        // to delete a buffer that a source still uses.
        alSourcei(voice.source, AL_BUFFER, 0);
        alDeleteSources(1, &voice.source);
    }
    for (const auto& [clip, buffer] : buffers_) {
        alDeleteBuffers(1, &buffer);
    }
    // A context must not be current when it is destroyed, so it is released first, both from this
    // thread and process-wide. Another device's context is left current.
    if (get_thread_context_ != nullptr && get_thread_context_() == context_) {
        set_thread_context_(nullptr);
    }
    if (alcGetCurrentContext() == context_) {
        alcMakeContextCurrent(nullptr);
    }
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

// Switches only when another context is current, so repeated calls cost one comparison. The
// per-thread route is used whenever the constructor found both functions.
void OpenAlDevice::make_current() const {
    if (set_thread_context_ != nullptr) {
        if (get_thread_context_() != context_) {
            set_thread_context_(context_);
        }
    } else if (alcGetCurrentContext() != context_) {
        alcMakeContextCurrent(context_);
    }
}

// Lookup for the calls that go on to change AL state: a valid id also gets the context made
// current, while a stale id returns null and leaves the context alone.
SourceTable::Slot* OpenAlDevice::live(SourceId id) {
    SourceTable::Slot* slot = sources_.find(id);
    if (slot != nullptr) {
        make_current();
    }
    return slot;
}

// Returns the clip's cached buffer, uploading it on first use, or 0 (AL's name for no buffer) when
// there is nothing playable. A failed upload is not cached, so a later play() tries again.
ALuint OpenAlDevice::buffer_for(const ClipData* clip) {
    // The size limit keeps the byte count within ALsizei at two bytes a sample: with a 32-bit
    // ALsizei, 1073741823 samples make 2147483646 bytes, which still fits.
    if (clip == nullptr || !clip->has_samples() || clip->sample_rate <= 0 ||
        clip->samples.size() > static_cast<std::size_t>(std::numeric_limits<ALsizei>::max() / 2)) {
        return 0;
    }
    if (const auto found = buffers_.find(clip); found != buffers_.end()) {
        return found->second;
    }
    // Discards any earlier error, so the checks below report only the calls made here.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    // alBufferData copies the samples, so this temporary may go away on return.
    const std::vector<ALshort> pcm = to_pcm16(clip->samples);
    alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(ALshort)),
                 clip->sample_rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    // The key is the clip's address, not its contents. Unless forget_clip() runs before a clip is
    // freed, a new clip at the same address would be given the old sound.
    buffers_.emplace(clip, buffer);
    return buffer;
}

// Returns an index into voices_, or -1 if none can be had. It tries a free voice first, then a new
// one, then takes one from another source. The voice comes back without an owner, so the caller
// must set it before anything else asks for a voice.
int OpenAlDevice::acquire_voice() {
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i].owner.valid()) {
            return static_cast<int>(i);
        }
    }
    if (static_cast<int>(voices_.size()) < max_voices_) {
        alGetError();
        Voice voice;
        alGenSources(1, &voice.source);
        if (alGetError() == AL_NO_ERROR) {
            // Set once per voice: release_voice() leaves these three properties alone, so they
            // hold for later owners too.
            alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            alSourcef(voice.source, AL_ROLLOFF_FACTOR, 0.0f);
            voices_.push_back(voice);
            return static_cast<int>(voices_.size()) - 1;
        }
        // OpenAL ran out before our cap did; live with what it gave us.
        max_voices_ = std::max(1, static_cast<int>(voices_.size()));
    }
    // The lowest start number among non-looping owners wins. With a loop started at 5 and
    // one-shots at 7 and 9, the voice started at 7 is taken. A sound that has ended but not yet
    // been collected by update() still has an owner and competes here as well.
    int oldest = -1;
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        const SourceTable::Slot* owner = sources_.find(voices_[i].owner);
        if (owner != nullptr && !owner->state.looping &&
            (oldest < 0 || voices_[i].started < voices_[static_cast<std::size_t>(oldest)].started)) {
            oldest = static_cast<int>(i);
        }
    }
    if (oldest >= 0) {
        release_voice(*sources_.find(voices_[static_cast<std::size_t>(oldest)].owner));
    }
    return oldest;
}

// Stops and rewinds the source and returns its voice to the pool. A slot without a voice only has
// its state reset, so repeated calls do no harm.
void OpenAlDevice::release_voice(SourceTable::Slot& slot) {
    slot.state.playing = false;
    slot.state.position_seconds = 0.0f;
    if (slot.voice < 0) {
        return;
    }
    Voice& voice = voices_[static_cast<std::size_t>(slot.voice)];
    // The stop must come first, because AL rejects a buffer change on a playing source.
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, 0);
    voice.owner = SourceId{};
    slot.voice = -1;
}

// Needs the context to be current already. The preset AL_STOPPED stands if the query fails, so a
// failed query counts as not playing.
bool OpenAlDevice::voice_sounding(int voice) const {
    ALint state = AL_STOPPED;
    alGetSourcei(voices_[static_cast<std::size_t>(voice)].source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// Muting sends a gain of 0 but leaves the stored volume untouched, so a source at 0.6 returns to
// 0.6 when unmuted.
void OpenAlDevice::apply_gain(const SourceTable::Slot& slot) const {
    if (slot.voice >= 0) {
        alSourcef(voices_[static_cast<std::size_t>(slot.voice)].source, AL_GAIN,
                  slot.state.muted ? 0.0f : slot.state.volume);
    }
}

SourceId OpenAlDevice::create_source() { return sources_.create(); }

void OpenAlDevice::destroy_source(SourceId id) {
    if (SourceTable::Slot* slot = live(id)) {
        // The voice goes back before the slot dies, since destroy() forgets the voice index; a
        // looping sound would otherwise play on with no slot to stop it.
        release_voice(*slot);
        sources_.destroy(id);
    }
}

void OpenAlDevice::set_clip(SourceId id, const ClipData* clip) {
    SourceTable::Slot* slot = live(id);
    // Setting the same clip again returns early, so it does not interrupt a sound in progress. A
    // different clip stops it.
    if (slot == nullptr || slot->state.clip == clip) {
        return;
    }
    release_voice(*slot);
    slot->state.clip = clip;
    // Upload now so that play() never has to.
    buffer_for(clip);
}

void OpenAlDevice::apply_volume(SourceId id, float volume) {
    if (SourceTable::Slot* slot = live(id)) {
        slot->state.volume = volume;
        apply_gain(*slot);
    }
}

void OpenAlDevice::apply_pitch(SourceId id, float pitch) {
    if (SourceTable::Slot* slot = live(id)) {
        slot->state.pitch = pitch;
        if (slot->voice >= 0) {
            alSourcef(voices_[static_cast<std::size_t>(slot->voice)].source, AL_PITCH, slot->state.pitch);
        }
    }
}

void OpenAlDevice::set_looping(SourceId id, bool looping) {
    if (SourceTable::Slot* slot = live(id)) {
        slot->state.looping = looping;
        if (slot->voice >= 0) {
            alSourcei(voices_[static_cast<std::size_t>(slot->voice)].source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        }
    }
}

void OpenAlDevice::set_mute(SourceId id, bool muted) {
    if (SourceTable::Slot* slot = live(id)) {
        slot->state.muted = muted;
        apply_gain(*slot);
    }
}

// Starts the clip from its beginning, also when it is already playing, in which case the source
// keeps its voice. A stale id, an unusable clip or the lack of a voice leaves the call without
// effect.
void OpenAlDevice::play(SourceId id) {
    SourceTable::Slot* slot = live(id);
    if (slot == nullptr) {
        return;
    }
    // Normally a cache lookup, since set_clip() has uploaded the clip; it uploads here only if
    // that attempt failed.
    const ALuint buffer = buffer_for(slot->state.clip);
    if (buffer == 0) {
        return;
    }
    if (slot->voice < 0) {
        const int voice = acquire_voice();
        if (voice < 0) {
            return;
        }
        // acquire_voice() may have stopped another source; this slot is still ours.
        slot = sources_.find(id);
        slot->voice = voice;
        voices_[static_cast<std::size_t>(voice)].owner = id;
    }
    Voice& voice = voices_[static_cast<std::size_t>(slot->voice)];
    // A restart takes a new number too, so a replayed sound counts as the newest when a voice has
    // to be taken.
    voice.started = ++plays_;
    alSourceStop(voice.source);
    alSourcei(voice.source, AL_BUFFER, static_cast<ALint>(buffer));
    // The voice may still carry its last owner's pitch, looping and gain, so all three are loaded
    // again from the slot.
    alSourcef(voice.source, AL_PITCH, slot->state.pitch);
    alSourcei(voice.source, AL_LOOPING, slot->state.looping ? AL_TRUE : AL_FALSE);
    apply_gain(*slot);
    alSourceRewind(voice.source);
    alSourcePlay(voice.source);
    slot->state.playing = true;
    slot->state.position_seconds = 0.0f;
}

void OpenAlDevice::stop(SourceId id) {
    if (SourceTable::Slot* slot = live(id)) {
        release_voice(*slot);
    }
}

// Asks AL instead of reading the stored flag, which stays true after a clip ends until update()
// collects the voice.
bool OpenAlDevice::is_playing(SourceId id) const {
    const SourceTable::Slot* slot = sources_.find(id);
    if (slot == nullptr || slot->voice < 0) {
        return false;
    }
    make_current();
    return voice_sounding(slot->voice);
}

// Works on a copy of the stored state. While a voice is held, AL supplies the playing flag and
// position; an ended clip reports 0 seconds, the same as after release_voice().
std::optional<SourceState> OpenAlDevice::state(SourceId id) const {
    const SourceTable::Slot* slot = sources_.find(id);
    if (slot == nullptr) {
        return std::nullopt;
    }
    SourceState out = slot->state;
    if (slot->voice >= 0) {
        make_current();
        out.playing = voice_sounding(slot->voice);
        ALfloat offset = 0.0f;
        if (out.playing) {
            alGetSourcef(voices_[static_cast<std::size_t>(slot->voice)].source, AL_SEC_OFFSET, &offset);
        }
        out.position_seconds = offset;
    }
    return out;
}

// Sources using the clip are released before its buffer is deleted, because AL would refuse to
// delete a buffer still attached. The sources themselves stay alive, without a clip.
void OpenAlDevice::forget_clip(const ClipData* clip) {
    if (clip == nullptr) {
        return;
    }
    make_current();
    for (SourceTable::Slot& slot : sources_.slots()) {
        if (slot.alive && slot.state.clip == clip) {
            release_voice(slot);
            slot.state.clip = nullptr;
        }
    }
    if (const auto found = buffers_.find(clip); found != buffers_.end()) {
        alDeleteBuffers(1, &found->second);
        buffers_.erase(found);
    }
}

// Collects voices whose sound has ended, which also resets the owner's stored playing flag and
// position. Without these calls, ended sounds would keep their voices until they were stopped or
// displaced.
void OpenAlDevice::update(float /*dt: OpenAL keeps its own clock*/) {
    make_current();
    for (std::size_t i = 0; i < voices_.size(); ++i) {
        if (!voices_[i].owner.valid() || voice_sounding(static_cast<int>(i))) {
            continue;
        }
        if (SourceTable::Slot* slot = sources_.find(voices_[i].owner)) {
            release_voice(*slot);
        } else {
            voices_[i].owner = SourceId{};
        }
    }
}

// Counts owners, not sounding sources, so an ended sound is included until the next update().
std::size_t OpenAlDevice::voices_in_use() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.owner.valid(); }));
}

}  // namespace ga::audio
