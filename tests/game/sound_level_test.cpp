// How loud the game sounds, measured on what OpenAL mixes (loopback device,
// output limiter off) while the real sound cue manager plays: music sits
// well below full scale, every effect stands out above the music without
// drowning it, and the loudest frame the cue rules allow never clips.
//
// The mix is mono: levels are those of the mix itself. On a stereo output
// OpenAL pans a centred source about 4.5 dB down in each channel, which
// moves every level here alike and changes none of the differences.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio_openal/clip_library.hpp"
#include "engine/audio_openal/levels.hpp"
#include "engine/audio_openal/loopback_device.hpp"
#include "engine/audio_openal/synthesis_gate.hpp"
#include "game/audio/manage_audio.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/audio.hpp"
#include "support/match_world.hpp"

namespace ga::test {
namespace {

constexpr const char* kMenu = "01 StartMenu";
constexpr const char* kMatch = "10 Play";

// The game's clips, synthesised once for the whole suite.
audio::ClipLibrary& clips() {
    static NullLog quiet;
    static audio::ClipLibrary library(find_assets_dir({}) / "audio", quiet, audio::Synthesis::background);
    library.wait_all();
    return library;
}

// One game on a loopback device; nothing is mixed until render() asks.
class Heard {
public:
    Heard() {
        std::string why;
        std::unique_ptr<audio::LoopbackDevice> opened = audio::LoopbackDevice::open({44100, 1, 64}, why);
        if (!opened) {
            error = why;
            return;
        }
        loopback_ = opened.get();
        gate_ = std::make_unique<audio::SynthesisGate>(std::move(opened), clips());
        world_ = std::make_unique<MatchWorld>(5, gate_.get(), &clips());
    }
    bool ok() const { return loopback_ != nullptr; }

    ManageAudio& enter(const char* scene) {
        world_->engine->load(scene);
        world_->frames(1);
        return manager();
    }
    ManageAudio& manager() { return *world_->engine->scene()->find_component<ManageAudio>(); }
    std::vector<AudioSource*> sources() { return manager().object().get_components<AudioSource>(); }
    void frame() { world_->frames(1); }
    void set_sound(int on) { world_->prefs.set_int(std::string(keys::kEnableSound), on); }
    std::vector<float> render(double seconds) {
        return loopback_->render(static_cast<int>(std::ceil(seconds * 44100)));
    }

    std::string error;

private:
    audio::LoopbackDevice* loopback_ = nullptr;
    std::unique_ptr<audio::SynthesisGate> gate_;
    std::unique_ptr<MatchWorld> world_;
};

float seconds_of(const AudioClip* clip) { return clip->length; }

// One whole loop of a music from its first sample, as its scene plays it.
struct MusicCase {
    const char* name;
    const char* scene;
    bool any_kind_phase;  // the match's second music
};

const MusicCase kMusic[] = {
    {"menu_music", kMenu, false},
    {"match_music", kMatch, false},
    {"frenzy_music", kMatch, true},
};

// RMS in dBFS of one loop; the music's source is handed back in `source`.
double music_rms(Heard& h, const MusicCase& c, AudioSource** source = nullptr) {
    ManageAudio& m = h.enter(c.scene);
    if (c.any_kind_phase) {
        m._similarPlayer = 0;
        m._anyPlayer = 1;
        h.frame();
    }
    AudioSource* music = h.sources().back();
    EXPECT_EQ(music->clip->name, c.name);
    EXPECT_TRUE(music->loop);
    if (source) *source = music;
    return audio::measure_levels(h.render(seconds_of(music->clip))).rms_dbfs;
}

const MusicCase& music_named(const std::string& name) {
    for (const MusicCase& c : kMusic)
        if (name == c.name) return c;
    throw std::logic_error("no music " + name);
}

double music_rms_of(const std::string& name) {
    Heard h;
    return music_rms(h, music_named(name));
}

TEST(SoundLevels, EachMusicLoopsBetween30And24DecibelsBelowFullScale) {
    for (const MusicCase& c : kMusic) {
        Heard h;
        if (!h.ok()) GTEST_SKIP() << "no OpenAL loopback: " << h.error;
        AudioSource* music = nullptr;
        const double rms = music_rms(h, c, &music);
        EXPECT_EQ(music->volume, 0.1f) << c.name << ": the game's music volume";
        EXPECT_GE(rms, -30.0) << c.name;
        EXPECT_LE(rms, -24.0) << c.name;
    }
}

// An effect alone, at its game volume and pitch 1, against each music it
// can sound over.
struct EffectCase {
    const char* label;
    const char* scene;
    std::int32_t ManageAudio::*request;
    const char* clip;
    enum class Volume { game, low, high } volume;  // low, high: the ends of the game's random range
    std::vector<const char*> over;
};

const EffectCase kEffects[] = {
    {"menu click, quietest", kMenu, &ManageAudio::_buttonPressed, "click", EffectCase::Volume::low, {"menu_music"}},
    {"menu click, loudest", kMenu, &ManageAudio::_buttonPressed, "click", EffectCase::Volume::high, {"menu_music"}},
    {"not enough stars", kMenu, &ManageAudio::_notEnoughStar, "buzz", EffectCase::Volume::game, {"menu_music"}},
    {"result click, quietest",
     kMatch,
     &ManageAudio::_buttonPressed,
     "click",
     EffectCase::Volume::low,
     {"match_music", "frenzy_music"}},
    {"result click, loudest",
     kMatch,
     &ManageAudio::_buttonPressed,
     "click",
     EffectCase::Volume::high,
     {"match_music", "frenzy_music"}},
    {"slurp, quietest",
     kMatch,
     &ManageAudio::_slurp,
     "slurp",
     EffectCase::Volume::low,
     {"match_music", "frenzy_music"}},
    {"slurp, loudest",
     kMatch,
     &ManageAudio::_slurp,
     "slurp",
     EffectCase::Volume::high,
     {"match_music", "frenzy_music"}},
    {"player absorbed",
     kMatch,
     &ManageAudio::_myPlayerKilled,
     "sad_fall",
     EffectCase::Volume::game,
     {"match_music", "frenzy_music"}},
    {"player won",
     kMatch,
     &ManageAudio::_myPlayerWon,
     "fanfare",
     EffectCase::Volume::game,
     {"match_music", "frenzy_music"}},
};

TEST(SoundLevels, EachEffectPeaksBetween6And20DecibelsAboveTheMusic) {
    if (Heard probe; !probe.ok()) GTEST_SKIP() << "no OpenAL loopback: " << probe.error;
    std::map<std::string, double> music;
    for (const MusicCase& c : kMusic) music[c.name] = music_rms_of(c.name);
    for (const EffectCase& c : kEffects) {
        Heard h;
        ManageAudio& m = h.enter(c.scene);
        h.sources().front()->stop();  // the effect alone
        m.*c.request = 1;
        h.frame();
        AudioSource* effect = h.sources().back();
        ASSERT_EQ(effect->clip->name, c.clip) << c.label;
        effect->pitch = 1.0f;
        if (c.volume == EffectCase::Volume::low) effect->volume = m.LowVol;
        if (c.volume == EffectCase::Volume::high) effect->volume = m.HighVol;
        h.frame();  // hands pitch and volume to the device before anything is mixed
        const double peak = audio::measure_levels(h.render(seconds_of(effect->clip))).peak_dbfs;
        for (const char* name : c.over) {
            EXPECT_GE(peak - music[name], 6.0) << c.label << " over " << name << " at volume " << effect->volume;
            EXPECT_LE(peak - music[name], 20.0) << c.label << " over " << name << " at volume " << effect->volume;
        }
    }
}

// Everything one frame can start: a music and every effect of the scene.
struct LoudestCase {
    const char* label;
    const char* scene;
    std::vector<std::int32_t ManageAudio::*> requests;
    bool sound_off_first;  // the menu restarts its music when the sound comes back on
};

const LoudestCase kLoudest[] = {
    {"match music and every match effect",
     kMatch,
     {&ManageAudio::_slurp, &ManageAudio::_myPlayerKilled, &ManageAudio::_buttonPressed, &ManageAudio::_myPlayerWon},
     false},
    {"any-kind music and every match effect",
     kMatch,
     {&ManageAudio::_anyPlayer, &ManageAudio::_slurp, &ManageAudio::_myPlayerKilled, &ManageAudio::_buttonPressed,
      &ManageAudio::_myPlayerWon},
     false},
    {"menu music restarted with both menu effects",
     kMenu,
     {&ManageAudio::_backgroundSound, &ManageAudio::_buttonPressed, &ManageAudio::_notEnoughStar},
     true},
};

TEST(SoundLevels, TheLoudestFrameNeverReachesFullScale) {
    for (const LoudestCase& c : kLoudest) {
        Heard h;
        if (!h.ok()) GTEST_SKIP() << "no OpenAL loopback: " << h.error;
        ManageAudio& m = h.enter(c.scene);
        if (c.sound_off_first) {
            h.set_sound(0);
            h.frame();
            h.set_sound(1);
        }
        const std::size_t before = h.sources().size();
        for (auto request : c.requests) m.*request = 1;
        h.frame();
        // Whatever the alignment of their peaks: the sum of every unmuted
        // source's loudest sample at its volume.
        double worst = 0.0;
        float longest = 0.0f;
        for (AudioSource* s : h.sources()) {
            if (s->mute) continue;
            worst +=
                s->volume * std::pow(10.0, audio::measure_levels(clips().get(s->clip->name)->samples).peak_dbfs / 20.0);
            longest = std::max(longest, seconds_of(s->clip) / s->pitch);
        }
        EXPECT_EQ(h.sources().size(), before + c.requests.size()) << c.label << ": a source for each request";
        EXPECT_LT(audio::to_dbfs(worst), 0.0) << c.label << ", peaks summed";
        EXPECT_LT(audio::measure_levels(h.render(std::min(longest, 2.0f))).peak_dbfs, 0.0) << c.label << ", as mixed";
    }
}

}  // namespace
}  // namespace ga::test
