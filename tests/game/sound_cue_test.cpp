// The sound cue manager: which requests sound when, with which clip, pitch
// and volume, and in which order; and what actually sounds through OpenAL's
// loopback device in a real match.
#include <gtest/gtest.h>

#include <cmath>

#include "app/game_audio.hpp"
#include "engine/audio_openal/clip_library.hpp"
#include "engine/audio_openal/loopback_device.hpp"
#include "engine/audio_openal/null_device.hpp"
#include "engine/audio_openal/synthesis_gate.hpp"
#include "game/audio/manage_audio.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/audio.hpp"
#include "support/match_world.hpp"

namespace ga::test {
namespace {

// A copy of one source's settings, with the clip held by name. Being a copy, it can still be read
// after later frames have removed the source itself.
struct Heard {
    std::string clip;
    float pitch;
    float volume;
    bool loop;
    bool mute;
};

// Keeps the order in which the components are returned, and the tests read it as starting order:
// index 0 is the music begun with the scene, and later sounds follow it. A source without a clip
// gets an empty name.
std::vector<Heard> sources_of(const ManageAudio& m) {
    std::vector<Heard> out;
    for (AudioSource* s : m.object().get_components<AudioSource>())
        out.push_back({s->clip ? s->clip->name : "", s->pitch, s->volume, s->loop, s->mute});
    return out;
}

class SoundCueTest : public ::testing::Test {
protected:
    // The frame after load() carries out the scene switch and also runs the manager's step, so the
    // music source already exists on return. The reference belongs to the scene just loaded; a
    // test that starts another scene has to use the new one.
    ManageAudio& start(const char* scene) {
        world.engine->load(scene);
        world.frames(1);
        return *world.engine->scene()->find_component<ManageAudio>();
    }
    // The order of these members matters: clips is given quiet, and world is given the addresses
    // of device and clips. Members are destroyed in reverse, so world goes first, while what it
    // points to still exists.
    NullLog quiet;
    audio::ClipLibrary clips{find_assets_dir({}) / "audio", quiet, audio::Synthesis::on_demand};
    audio::NullDevice device;
    MatchWorld world{3, &device, &clips};
};

TEST_F(SoundCueTest, EachSceneStartsItsMusicWhenTheSoundIsOn) {
    ManageAudio& menu = start("01 StartMenu");
    auto s = sources_of(menu);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].clip, "menu_music");
    EXPECT_EQ(s[0].volume, 0.1f);
    EXPECT_TRUE(s[0].loop);
    ManageAudio& match = start("10 Play");
    s = sources_of(match);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].clip, "match_music");
}

TEST_F(SoundCueTest, NothingPlaysAndNothingIsServedWithTheSoundOff) {
    // Switched off before the scene loads, so that even the music of the first frame is never
    // started.
    world.prefs.set_int(std::string(keys::kEnableSound), 0);
    ManageAudio& match = start("10 Play");
    match._slurp = 1;
    match._myPlayerWon = 1;
    world.frames(3);
    EXPECT_TRUE(sources_of(match).empty());
    EXPECT_EQ(match._slurp, 1) << "requests wait";
    EXPECT_EQ(match._myPlayerWon, 1);
}

// The flags are raised in a different order from the one expected, so the result shows the
// manager's own order: slurp, absorbed, click, fanfare. Five sources are the match music plus
// these four; the menu's two requests add none and stay raised.
TEST_F(SoundCueTest, MatchRequestsInOneFrameStartInTheirOrderWithTheirPitchAndVolume) {
    ManageAudio& m = start("10 Play");
    m._myPlayerWon = 1;
    m._buttonPressed = 1;
    m._myPlayerKilled = 1;
    m._slurp = 1;
    m._notEnoughStar = 1;  // a menu request: never served in the match
    m._backgroundSound = 1;
    world.frames(1);
    const auto s = sources_of(m);
    ASSERT_EQ(s.size(), 5u);
    EXPECT_EQ(s[1].clip, "slurp");
    EXPECT_EQ(s[2].clip, "sad_fall");
    EXPECT_EQ(s[3].clip, "click");
    EXPECT_EQ(s[4].clip, "fanfare");
    EXPECT_EQ(s[2].volume, 0.2f) << "the absorbed sound is louder";
    EXPECT_GE(s[2].pitch, 0.95f);
    EXPECT_LE(s[2].pitch, 1.05f);
    EXPECT_EQ(s[4].pitch, 1.5f);
    EXPECT_EQ(s[4].volume, 0.7f);
    // Slurp and click vary within 5 percent around 0.1, hence a range of 0.095 to 0.105, while the
    // absorbed sound and the fanfare have exact volumes.
    for (int i : {1, 3}) {
        EXPECT_GE(s[static_cast<std::size_t>(i)].volume, 0.095f);
        EXPECT_LE(s[static_cast<std::size_t>(i)].volume, 0.105f);
    }
    EXPECT_EQ(m._notEnoughStar, 1);
    EXPECT_EQ(m._backgroundSound, 1);
    EXPECT_EQ(m._slurp + m._myPlayerKilled + m._buttonPressed + m._myPlayerWon, 0);
}

// The match music is muted and not removed, so two sources remain and the new music is the second.
TEST_F(SoundCueTest, AnyKindPhaseMutesTheMatchMusicAndStartsItsOwn) {
    ManageAudio& m = start("10 Play");
    m._similarPlayer = 0;
    m._anyPlayer = 1;
    world.frames(1);
    const auto s = sources_of(m);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(s[0].mute);
    EXPECT_EQ(s[0].clip, "match_music");
    EXPECT_EQ(s[1].clip, "frenzy_music");
    EXPECT_FALSE(s[1].mute);
    EXPECT_TRUE(s[1].loop);
}

TEST_F(SoundCueTest, ShortSoundsAreRemovedAfterTheirClipsLength) {
    ManageAudio& m = start("10 Play");
    m._buttonPressed = 1;
    world.frames(1);
    ASSERT_EQ(sources_of(m).size(), 2u);
    // At sixty frames a second ten frames last about 0.17 s, well past the end of the click, and
    // only the music is left.
    world.frames(10);  // the click is 0.06 s long
    EXPECT_EQ(sources_of(m).size(), 1u);
}

// Start-up gives the first source and the request made after switching on gives the second. The
// request made while the sound is off waits and gives the third at the next switch-on. The last
// switch-off must then mute all three, not just the newest.
TEST_F(SoundCueTest, SwitchingTheSoundOffSilencesEveryMusicSource) {
    ManageAudio& m = start("01 StartMenu");
    world.prefs.set_int(std::string(keys::kEnableSound), 0);
    world.frames(1);
    world.prefs.set_int(std::string(keys::kEnableSound), 1);
    m._backgroundSound = 1;
    world.frames(1);
    world.prefs.set_int(std::string(keys::kEnableSound), 0);
    m._backgroundSound = 1;  // stays pending while off
    world.frames(1);
    world.prefs.set_int(std::string(keys::kEnableSound), 1);
    world.frames(1);
    world.prefs.set_int(std::string(keys::kEnableSound), 0);
    world.frames(1);
    const auto s = sources_of(m);
    ASSERT_EQ(s.size(), 3u) << "each switch-on started the music on a new source";
    for (const Heard& h : s) EXPECT_TRUE(h.mute) << "a later switch-off silences every music source";
}

// The value 2 is neither the 1 that means on nor the 0 that means off, so neither branch may act:
// the music plays on unmuted and the click request stays waiting.
TEST_F(SoundCueTest, AnOddSoundSwitchValuePlaysNothingAndMutesNothing) {
    ManageAudio& m = start("01 StartMenu");
    world.prefs.set_int(std::string(keys::kEnableSound), 2);
    m._buttonPressed = 1;
    world.frames(2);
    const auto s = sources_of(m);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_FALSE(s[0].mute);
    EXPECT_EQ(m._buttonPressed, 1);
}

// ---- through OpenAL's loopback device --------------------------------------

float rms(const std::vector<float>& v) {
    // Summed in double because thousands of small squares would lose precision in a float. Samples
    // 0.3 and -0.4 give the root of 0.25 / 2, about 0.354.
    double sum = 0.0;
    for (float x : v) sum += static_cast<double>(x) * x;
    return v.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(v.size())));
}

TEST(SoundHeardTest, MatchMusicSlurpAndEndOfMatchSoundsReachTheMix) {
    NullLog quiet;
    std::string why;
    std::unique_ptr<audio::LoopbackDevice> opened = audio::LoopbackDevice::open({}, why);
    if (!opened) GTEST_SKIP() << "OpenAL has no loopback device here: " << why;
    // Taken before the pointer is moved into the gate. The move hands over ownership but leaves
    // the device where it is, so the reference stays valid as long as the gate keeps it.
    audio::LoopbackDevice& loopback = *opened;
    audio::ClipLibrary clips(find_assets_dir({}) / "audio", quiet, audio::Synthesis::background);
    audio::SynthesisGate gate(std::move(opened), clips);
    MatchWorld world(3, &gate, &clips);
    world.engine->load("10 Play");
    world.frames(1);
    auto& m = *world.engine->scene()->find_component<ManageAudio>();
    EXPECT_TRUE(m.object().get_component<AudioSource>()->is_playing()) << "waiting for its samples counts as playing";
    // Synthesis runs in the background, so the test waits for it to finish and then gives the
    // engine a frame before measuring; otherwise the mix could still be silent.
    clips.wait_all();
    world.frames(1);
    constexpr int kFrames = 44100 / 10;  // a tenth of a second

    const float music = rms(loopback.render(kFrames));
    EXPECT_GT(music, 0.002f) << "the match music sounds once synthesised";

    // Silence the music, then each effect must be heard on its own.
    m.object().get_component<AudioSource>()->mute = true;
    world.frames(1);
    loopback.render(kFrames * 3);  // OpenAL applies a change over its next mixing periods
    EXPECT_LT(rms(loopback.render(kFrames)), 1e-5f) << "a muted source is silent";
    // The pointer to member lets one body raise each flag in turn. Every round ends in silence, so
    // the next level measured belongs to the next effect alone.
    for (std::int32_t ManageAudio::*flag :
         {&ManageAudio::_slurp, &ManageAudio::_myPlayerKilled, &ManageAudio::_myPlayerWon}) {
        m.*flag = 1;
        world.frames(1);
        EXPECT_GT(rms(loopback.render(kFrames)), 0.002f);
        world.frames(120);  // let it end and its source go
        // Game time and the device's time advance separately: the frames above remove the source,
        // and rendering two seconds of samples moves the device past whatever was still in its
        // mix.
        loopback.render(44100 * 2);
        EXPECT_LT(rms(loopback.render(kFrames)), 1e-5f) << "a removed source no longer mixes";
    }
}

// Headless runs keep every source's state on clips that are never synthesised.
TEST(HeadlessSoundTest, SourcesPlayTheirClipsLengthWithoutAnySynthesis) {
    NullLog quiet;
    GameAudio audio = open_game_audio(AudioMode::silent, find_assets_dir({}) / "audio", quiet);
    // The world gets plain pointers, so audio is declared before it and outlives it.
    MatchWorld world(3, audio.device.get(), audio.clips.get());
    world.engine->load("10 Play");
    world.frames(1);
    ManageAudio& m = *world.engine->scene()->find_component<ManageAudio>();
    m._myPlayerWon = 1;  // 1.5 s of fanfare at pitch 1.5: over after 1 s, its source gone after 1.5 s
    world.frames(1);
    std::vector<AudioSource*> sources = m.object().get_components<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_TRUE(sources[0]->is_playing() && sources[1]->is_playing());
    // With the frame above this makes 64 frames, about 1.07 s: past the fanfare's end at 1 s but
    // before its removal at 1.5 s. The 30 further frames below reach about 1.57 s, when the source
    // is gone.
    world.frames(63);
    EXPECT_FALSE(sources[1]->is_playing()) << "ended at its pitch, before its source is removed";
    EXPECT_TRUE(sources[0]->is_playing()) << "the music loops on";
    world.frames(30);
    EXPECT_EQ(m.object().get_components<AudioSource>().size(), 1u);
    // No clip has samples even now, so the playing states above came from the clips' lengths
    // alone.
    for (const std::string& name : audio.clips->names()) EXPECT_FALSE(audio.clips->is_ready(name)) << name;
}

}  // namespace
}  // namespace ga::test
