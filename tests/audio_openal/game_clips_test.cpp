// The eight clips the game ships: each loads, lasts what it should, is
// audible without clipping, and (music) loops without a click.
#include "engine/audio_openal/clip_library.hpp"
#include "engine/audio_openal/loopback_device.hpp"
#include "signal_checks.hpp"
#include "support/case_name.hpp"
#include "support/kept_log.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ga::audio {
namespace {

// The length limits are inclusive. The music flag does double duty: it says whether the
// description must loop, and it picks which of the two edge checks applies.
struct GameClip {
    const char* name;
    float min_seconds;
    float max_seconds;
    bool music;
};

// Makes GoogleTest show the clip's name, not the struct's bytes, when a case fails.
void PrintTo(const GameClip& c, std::ostream* out) { *out << c.name; }

// Each name is the key the tests look up in the library built on assets/audio, so renaming a clip
// there means changing it here as well.
const GameClip kGameClips[] = {
    {"menu_music", 15.0f, 60.0f, true}, {"match_music", 15.0f, 60.0f, true}, {"frenzy_music", 15.0f, 60.0f, true},
    {"click", 0.04f, 0.09f, false},     {"buzz", 0.2f, 0.4f, false},         {"slurp", 0.3f, 0.5f, false},
    {"sad_fall", 0.8f, 1.3f, false},    {"fanfare", 1.2f, 1.8f, false},
};

// The suite shares one library; each clip is synthesised when first asked for.
class GameClips : public ::testing::TestWithParam<GameClip> {
protected:
    // Runs once before the suite's first test. The log comes first because the library is
    // constructed with a reference to it.
    static void SetUpTestSuite() {
        log_ = new test::KeptLog;
        library_ = new ClipLibrary(GA_SOURCE_DIR "/assets/audio", *log_, Synthesis::on_demand);
    }
    // The reverse order of construction: the library goes before the log it was given. Clearing
    // the pointers keeps them from dangling once the suite is over.
    static void TearDownTestSuite() {
        delete library_;
        delete log_;
        library_ = nullptr;
        log_ = nullptr;
    }
    // GoogleTest's ASSERT macros can't be used in a function that returns a value, so a missing
    // clip is recorded with EXPECT and an empty clip is returned in its place. That one is static,
    // so the reference stays valid after the call.
    const ClipData& clip() {
        const ClipData* found = library_->get(GetParam().name);
        EXPECT_NE(found, nullptr) << GetParam().name;
        static const ClipData empty;
        return found != nullptr ? *found : empty;
    }

    // Static because GoogleTest builds a new fixture object for each test, while the log and
    // library have to last for the whole suite.
    static test::KeptLog* log_;
    static ClipLibrary* library_;
};

test::KeptLog* GameClips::log_ = nullptr;
ClipLibrary* GameClips::library_ = nullptr;

TEST_P(GameClips, LoadsWithoutErrors) {
    EXPECT_TRUE(library_->contains(GetParam().name));
    // The log is shared by the suite, so a line caused by one clip also fails this check for the
    // others. The front() call is evaluated only when the check fails, and then the list is not
    // empty.
    EXPECT_TRUE(log_->lines.empty()) << log_->lines.front();
    EXPECT_EQ(library_->description(GetParam().name)->loops(), GetParam().music);
}

TEST_P(GameClips, LastsAsLongAsItsKindShould) {
    // Taken before this test calls clip(), so the length can't depend on synthesis that this test
    // set off.
    const std::optional<float> described = library_->length_seconds(GetParam().name);
    ASSERT_TRUE(described.has_value());
    EXPECT_GE(*described, GetParam().min_seconds);
    EXPECT_LE(*described, GetParam().max_seconds);
    // The length known before synthesis is exactly the synthesised one.
    EXPECT_EQ(clip().length_seconds(), *described);
}

TEST_P(GameClips, IsAudibleWithoutClipping) {
    const std::vector<float>& samples = clip().samples;
    EXPECT_GT(checks::rms(samples), 0.03);
    EXPECT_LE(checks::peak(samples), 1.0f);
    // Counts samples close to full scale. At most one in a thousand may be that loud: a clip of
    // 44100 samples may have 44. A few isolated peaks pass, but a flattened waveform does not.
    const auto hot = std::count_if(samples.begin(), samples.end(), [](float s) { return std::fabs(s) > 0.99f; });
    EXPECT_LE(static_cast<double>(hot), 0.001 * static_cast<double>(samples.size()));
}

TEST_P(GameClips, EdgesAreClickFree) {
    const std::vector<float>& samples = clip().samples;
    // front() and back() are undefined on an empty vector, which is what clip() hands back when
    // the lookup fails.
    ASSERT_GT(samples.size(), 2u);
    const float first = samples.front();
    const float last = samples.back();
    if (GetParam().music) {
        // Looped, the last sample is followed by the first: that step must be
        // no bigger than the music's ordinary steps.
        EXPECT_LT(std::fabs(first - last), 2.0 * checks::step_rms(samples));
    } else {
        // Played once, it starts from and returns to silence.
        EXPECT_LT(std::fabs(first), 0.01f);
        EXPECT_LT(std::fabs(last), 0.01f);
    }
}

// Takes the clip through a real OpenAL mix instead of looking at the samples directly, so upload
// and playback are covered too.
TEST_P(GameClips, SoundsThroughOpenAl) {
    std::string why;
    const auto device = LoopbackDevice::open(LoopbackFormat{44100, 1, 8}, why);
    if (device == nullptr) {
        // A machine that can't open a loopback device skips the case instead of failing it; the
        // reason is kept in the message.
        GTEST_SKIP() << "no OpenAL loopback: " << why;
    }
    const SourceId source = device->create_source();
    device->set_clip(source, &clip());
    device->play(source);
    // Renders half a second, 22050 frames, or the whole clip if it is shorter. Going past the end
    // of a short clip such as "click" would add silence and pull the measured level down.
    const int frames = static_cast<int>(std::min(clip().length_seconds(), 0.5f) * 44100.0f);
    EXPECT_GT(checks::rms(device->render(frames)), 0.02);
}

INSTANTIATE_TEST_SUITE_P(All, GameClips, ::testing::ValuesIn(kGameClips), test::CaseName{});

// Not part of the fixture above, so it builds its own log and library and synthesises only this
// clip.
TEST(GameClipCharacter, SadFallFallsInPitch) {
    test::KeptLog log;
    ClipLibrary library(GA_SOURCE_DIR "/assets/audio", log, Synthesis::on_demand);
    const ClipData* clip = library.get("sad_fall");
    ASSERT_NE(clip, nullptr);
    const std::span<const float> all(clip->samples);
    const int rate = clip->sample_rate;
    // Both windows are a tenth of a second long, starting 0.03 s and 0.88 s into the clip; at
    // 44100 Hz that is 4410 samples from 1323 and from 38808. subspan does no bounds check, so the
    // clip has to run for at least 0.98 s.
    const double first = checks::autocorrelation_pitch_hz(all.subspan(rate * 3 / 100, rate / 10), rate, 80, 400);
    const double last = checks::autocorrelation_pitch_hz(all.subspan(rate * 88 / 100, rate / 10), rate, 80, 400);
    EXPECT_NEAR(first, 196.0, 6.0);
    // Relative to the measured start: from 196 Hz the end has to be below about 167 Hz.
    EXPECT_LT(last, 0.85 * first);
}

}  // namespace
}  // namespace ga::audio
