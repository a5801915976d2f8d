/*
 * Turns request flags into audio sources on this component's own object. on_start begins the
 * scene's music, and on_after_frame picks the branch for the current scene and sound setting,
 * serves the flags that branch knows and resets them. Music and effects differ in lifetime:
 * PlayLongSound adds a looping source that nothing here removes, while PlayShortSound schedules
 * the removal of its own. Muting works on existing sources, so the order in which they were added
 * matters.
 */
#include "game/audio/manage_audio.hpp"

#include "game/indices.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/audio.hpp"
#include "platform/fields.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"

namespace ga {

namespace {
// With the default LowVol and HighVol (0.095 to 0.105) an ordinary effect is about as loud as the
// music, the loud effects are twice that and the win sound seven times.
constexpr float kMusicVolume = 0.1f;
constexpr float kLoudEffectVolume = 0.2f;  // not-enough-stars, player absorbed
constexpr float kWinPitch = 1.5f;
constexpr float kWinVolume = 0.7f;
}  // namespace

void ManageAudio::visit_fields(FieldVisitor& v) {
    v("_menuSounds", _menuSounds);
    v("_inGameSounds", _inGameSounds);
    v("_buttonPressed", _buttonPressed);
    v("_notEnoughStar", _notEnoughStar);
    v("_similarPlayer", _similarPlayer);
    v("_anyPlayer", _anyPlayer);
    v("_slurp", _slurp);
    v("_myPlayerKilled", _myPlayerKilled);
    v("_backgroundSound", _backgroundSound);
    v("_myPlayerWon", _myPlayerWon);
    v("LowPitch", LowPitch);
    v("HighPitch", HighPitch);
    v("LowVol", LowVol);
    v("HighVol", HighVol);
}

void ManageAudio::on_start() {
    const int scene_index = services().scenes().active_build_index();
    const std::int32_t sound = services().prefs().get_int(keys::kEnableSound);
    if (scene_index == scenes::kMenu && sound == 1) PlayLongSound(entry(_menuSounds, menu_clips::kMusic));
    if (scene_index == scenes::kMatch && sound == 1) PlayLongSound(entry(_inGameSounds, match_clips::kMusic));
}

// Flags are served only while the setting is 1. A request made with the sound off is not cleared
// here, so a click flagged then would still play in the first frame after the sound is switched
// on.
void ManageAudio::on_after_frame() {
    const int scene_index = services().scenes().active_build_index();
    const std::int32_t sound = services().prefs().get_int(keys::kEnableSound);
    if (scene_index == scenes::kMenu && sound == 1) {
        if (_buttonPressed == 1) {
            PlayShortSound(entry(_menuSounds, menu_clips::kClick));
            _buttonPressed = 0;
        }
        if (_notEnoughStar == 1) {
            PlayShortSound(entry(_menuSounds, menu_clips::kNotEnoughStars));
            _notEnoughStar = 0;
        }
        if (_backgroundSound == 1) {
            if (object().get_component<AudioSource>() != nullptr) PlayLongSound(entry(_menuSounds, menu_clips::kMusic));
            else
                UnmuteLongSound(entry(_menuSounds, menu_clips::kMusic));
            _backgroundSound = 0;
        }
        return;
    }
    if (scene_index == scenes::kMatch && sound == 1) {
        // The order matters: the mute test reads _anyPlayer before the block below clears it. With
        // _similarPlayer 0 and _anyPlayer 1, the first source is muted and the any-kind music then
        // starts on a new one. With both at 1, the match music starts, the mute is skipped and the
        // any-kind music starts as well.
        if (_similarPlayer == 1) {
            PlayLongSound(entry(_inGameSounds, match_clips::kMusic));
            _similarPlayer = 0;
        } else if (_similarPlayer == 0 && _anyPlayer == 1) {
            MuteLongSound(entry(_inGameSounds, match_clips::kMusic));  // the match music runs on the first source
        }
        if (_anyPlayer == 1) {
            PlayLongSound(entry(_inGameSounds, match_clips::kAnyKindMusic));
            _anyPlayer = 0;
        }
        if (_slurp == 1) {
            PlayShortSound(entry(_inGameSounds, match_clips::kSlurp));
            _slurp = 0;
        }
        if (_myPlayerKilled == 1) {
            PlayShortSound(entry(_inGameSounds, match_clips::kPlayerAbsorbed));
            _myPlayerKilled = 0;
        }
        // The click comes from the menu list even in a match, so a match scene has to fill
        // _menuSounds too; otherwise entry() gives null.
        if (_buttonPressed == 1) {
            PlayShortSound(entry(_menuSounds, menu_clips::kClick));
            _buttonPressed = 0;
        }
        if (_myPlayerWon == 1) {
            PlayShortSound(entry(_inGameSounds, match_clips::kPlayerWon));
            _myPlayerWon = 0;
        }
        return;
    }
    // Runs in every menu frame while the sound is off, which does no harm because muting twice
    // changes nothing. The match scene has no such branch, so a setting of 0 there silences no
    // source already playing.
    if (scene_index == scenes::kMenu && sound == 0) {
        MuteLongSound(entry(_menuSounds, menu_clips::kMusic));
        mute_every_music_source();
    }
}

void ManageAudio::PlayLongSound(const AudioClip* _sound_) {
    auto& source = object().add_component<AudioSource>();
    source.clip = _sound_;
    source.volume = kMusicVolume;
    source.loop = true;
    source.play();
}

// Starts the clip on a new source and does not clear the mute of an old one, so sources muted
// earlier stay silent.
void ManageAudio::UnmuteLongSound(const AudioClip* _sound_) { PlayLongSound(_sound_); }

// Reaches the first source only and also replaces its clip, so callers pass the music that source
// is meant to hold.
void ManageAudio::MuteLongSound(const AudioClip* _sound_) {
    auto* first = object().get_component<AudioSource>();
    if (!first) return;
    first->clip = _sound_;
    first->mute = true;
}

void ManageAudio::mute_every_music_source() {
    // The loop flag tells music from effects: PlayLongSound sets it and PlayShortSound does not,
    // so a click still sounding is left to finish.
    for (AudioSource* s : object().get_components<AudioSource>())
        if (s->loop) s->mute = true;
}

void ManageAudio::PlayShortSound(const AudioClip* _sound_) {
    // Each effect has its own source, so overlapping effects do not cut one another off or change
    // each other's pitch. A null clip also gets one, removed with a delay of 0.
    auto& source = object().add_component<AudioSource>();
    source.clip = _sound_;
    Random& random = services().random();
    // Clips are told apart by identity with the list entries.
    if (_sound_ == entry(_menuSounds, menu_clips::kNotEnoughStars) ||
        _sound_ == entry(_inGameSounds, match_clips::kPlayerAbsorbed)) {
        source.pitch = random.range(LowPitch, HighPitch);
        source.volume = kLoudEffectVolume;
    } else if (_sound_ == entry(_inGameSounds, match_clips::kPlayerWon)) {
        source.pitch = kWinPitch;
        source.volume = kWinVolume;
    } else {
        // Ordinary effects take two draws from the shared random service, the loud ones take one
        // and the win sound none. Adding or swapping draws changes the values that later callers
        // receive.
        source.pitch = random.range(LowPitch, HighPitch);  // pitch first, then volume
        source.volume = random.range(LowVol, HighVol);
    }
    source.play();
    // Removed after the clip's nominal length, whatever its pitch.
    object().remove_component(source, _sound_ ? clip_length(*_sound_) : 0.0f);
}

}  // namespace ga
