// The sound cue manager: plays all music and effects of a scene. Other
// components set one of its request flags to 1; once per frame, after all
// other per-frame work, it serves the pending requests and clears each flag
// it serves. Music loops on a source of its own at a low volume; every effect
// gets a new source, removed once the clip has had time to play. Whether
// anything plays depends on "EnableSound", read at every decision.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/objects.hpp"

namespace ga {

class AudioSource;

class ManageAudio : public Component {
public:
    static constexpr std::string_view kTypeName = "ManageAudio";

    // Set in the scene (entries by name: game/indices.hpp). Menu: music,
    // click, not-enough-stars. Match: music, any-kind-phase music, slurp,
    // player absorbed, player won.
    std::vector<const AudioClip*> _menuSounds;
    std::vector<const AudioClip*> _inGameSounds;
    // Request flags: 1 pending, 0 none. Flags, not counters.
    std::int32_t _buttonPressed = 0;
    std::int32_t _notEnoughStar = 0;
    std::int32_t _similarPlayer = 0;
    std::int32_t _anyPlayer = 0;
    std::int32_t _slurp = 0;
    std::int32_t _myPlayerKilled = 0;
    std::int32_t _backgroundSound = 0;
    std::int32_t _myPlayerWon = 0;
    float LowPitch = 0.95f;
    float HighPitch = 1.05f;
    float LowVol = 0.095f;
    float HighVol = 0.105f;

    void visit_fields(FieldVisitor& v) override;
    void on_start() override;
    void on_after_frame() override;

    void PlayLongSound(const AudioClip* _sound_);
    void UnmuteLongSound(const AudioClip* _sound_);
    void MuteLongSound(const AudioClip* _sound_);
    void PlayShortSound(const AudioClip* _sound_);

private:
    // Switching the sound off must silence all music, also the sources that
    // later switch-ons added after the first one.
    void mute_every_music_source();
    static const AudioClip* entry(const std::vector<const AudioClip*>& list, std::size_t i) {
        return i < list.size() ? list[i] : nullptr;
    }
};

}  // namespace ga
