// The OpenAL backend, checked by what it actually mixes (loopback device).
#include "engine/audio_openal/loopback_device.hpp"
#include "signal_checks.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ga::audio {
namespace {

using checks::peak;
using checks::rms;
using checks::sine_clip;

// Used both to open the devices and to turn zero crossings into hertz. If the two differed, each
// measured frequency would be off by their ratio.
constexpr int kRate = 44100;
// OpenAL Soft ramps gains over its first mixing block; measure after it.
constexpr int kSettleFrames = 1024;

// Audio advances only when a test renders it, so tests set the passage of time by the number of
// frames they ask for and don't depend on the clock.
class LoopbackTest : public ::testing::Test {
protected:
    void SetUp() override { open(LoopbackFormat{kRate, 1, kDefaultMaxVoices}); }

    // SetUp calls this first; a skip there keeps the test body from running. A test that needs
    // another format calls it again, which replaces the device, so ids from the earlier one must
    // not be used afterwards.
    void open(const LoopbackFormat& format) {
        std::string why;
        device_ = LoopbackDevice::open(format, why);
        if (device_ == nullptr) {
            GTEST_SKIP() << "no OpenAL loopback: " << why;
        }
    }
    // Volume and looping are set before play, so the first mixed block already has them. The clip
    // is passed on by address: keep it in a variable that outlives the rendering.
    SourceId play(const ClipData& clip, float volume = 1.0f, bool looping = false) {
        const SourceId id = device_->create_source();
        device_->set_clip(id, &clip);
        device_->set_volume(id, volume);
        device_->set_looping(id, looping);
        device_->play(id);
        return id;
    }
    // The count is in frames and is cut to a whole number: 0.25 s at 44100 Hz is 11025.
    std::vector<float> render_seconds(double seconds) {
        return device_->render(static_cast<int>(seconds * device_->sample_rate()));
    }
    // The discarded frames last about 23 ms and still move playback forward. Use this after any
    // change of volume or mute as well as after play, or the gain ramp ends up in the measurement.
    std::vector<float> settled(double seconds) {
        device_->render(kSettleFrames);
        return render_seconds(seconds);
    }

    std::unique_ptr<LoopbackDevice> device_;
    // Two seconds is longer than any test here plays it. The hungriest is pitch 2, where about
    // 0.52 s of output uses up some 1.05 s of the tone.
    ClipData tone_ = sine_clip(440.0, 2.0);
};

class LoopbackPitch : public LoopbackTest, public ::testing::WithParamInterface<float> {};

// The pitch is changed after play, so this also shows that a source already sounding picks it up.
// The tolerance is half a percent: at pitch 1.5 that is 660 Hz give or take 3.3.
TEST_P(LoopbackPitch, ScalesTheFrequencyHeard) {
    const SourceId id = play(tone_);
    device_->set_pitch(id, GetParam());
    EXPECT_NEAR(checks::zero_crossing_hz(settled(0.5), kRate), 440.0 * GetParam(), 440.0 * GetParam() * 0.005);
}

INSTANTIATE_TEST_SUITE_P(Pitches, LoopbackPitch, ::testing::Values(0.5f, 1.0f, 1.5f, 2.0f));

// The first check is a ratio, so it holds whatever fixed gain the mixer applies; the last one
// compares full volume with the clip's own level and so pins that gain to about 1.
TEST_F(LoopbackTest, VolumeScalesTheAmplitude) {
    const SourceId id = play(tone_, 0.1f);
    const double at_tenth = rms(settled(0.2));
    device_->set_volume(id, 0.2f);
    const double at_fifth = rms(settled(0.2));
    EXPECT_NEAR(at_fifth / at_tenth, 2.0, 0.04);
    device_->set_volume(id, 1.0f);
    EXPECT_NEAR(rms(settled(0.2)), rms(tone_.samples), 0.02);  // centred mono: no pan loss
}

// Silence alone would also fit a stopped source, so the position is checked too: after 0.3 s
// rendered it must be past 0.25 s. Unmuting then brings the tone back without another play.
TEST_F(LoopbackTest, MutedSourceIsSilentButKeepsPlaying) {
    const SourceId id = device_->create_source();
    device_->set_clip(id, &tone_);
    device_->set_mute(id, true);
    device_->play(id);
    EXPECT_LT(peak(render_seconds(0.3)), 1e-5f);
    EXPECT_TRUE(device_->is_playing(id));
    EXPECT_GT(device_->state(id)->position_seconds, 0.25f);
    device_->set_mute(id, false);
    EXPECT_GT(rms(settled(0.1)), 0.3);
}

TEST_F(LoopbackTest, DestroyedSourceNoLongerMixes) {
    const ClipData high = sine_clip(1000.0, 2.0);
    play(tone_, 0.5f);
    const SourceId doomed = play(high, 0.5f);
    // Lets both tones really sound before one is destroyed; otherwise the test could pass without
    // the second ever reaching the mix.
    settled(0.1);
    device_->destroy_source(doomed);
    device_->update(0.016f);
    // What remains is the 440 Hz tone alone, at its own level.
    const std::vector<float> after = settled(0.2);
    EXPECT_NEAR(checks::zero_crossing_hz(after, kRate), 440.0, 2.0);
    EXPECT_NEAR(rms(after), 0.5 * rms(tone_.samples), 0.01);
    EXPECT_EQ(device_->source_count(), 1u);
    EXPECT_EQ(device_->voices_in_use(), 1u);
}

// One row for each way a clip can end: wrap round and go on, or stop and give its voice back.
struct LoopCase {
    bool looping;
    bool sounding_after_end;
};

void PrintTo(const LoopCase& c, std::ostream* out) { *out << (c.looping ? "looping" : "one-shot"); }

class LoopbackLooping : public LoopbackTest, public ::testing::WithParamInterface<LoopCase> {};

// 0.25 s is two and a half times the clip's length, so the later stretch lies wholly past the
// first ending. update runs before the state is read, as it would in a game loop, and a finished
// one-shot must by then be reported as stopped.
TEST_P(LoopbackLooping, DecidesWhetherTheClipOutlivesItsLength) {
    const ClipData short_tone = sine_clip(440.0, 0.1);
    const SourceId id = play(short_tone, 1.0f, GetParam().looping);
    render_seconds(0.25);
    const std::vector<float> later = render_seconds(0.1);
    device_->update(0.016f);
    EXPECT_EQ(device_->is_playing(id), GetParam().sounding_after_end);
    if (GetParam().sounding_after_end) {
        EXPECT_GT(rms(later), 0.3);
        EXPECT_EQ(device_->voices_in_use(), 1u);
    } else {
        EXPECT_LT(peak(later), 1e-5f);
        EXPECT_FALSE(device_->state(id)->playing);
        EXPECT_EQ(device_->voices_in_use(), 0u);  // the voice went back to the pool
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LoopbackLooping, ::testing::Values(LoopCase{true, true}, LoopCase{false, false}));

// Nothing is rendered between the second play and the position check, so a value near 0 can only
// come from the restart.
TEST_F(LoopbackTest, PlayRestartsFromTheBeginning) {
    const SourceId id = play(tone_);
    render_seconds(0.5);
    EXPECT_GT(device_->state(id)->position_seconds, 0.45f);
    device_->play(id);
    EXPECT_LT(device_->state(id)->position_seconds, 0.01f);
    EXPECT_TRUE(device_->is_playing(id));
}

TEST_F(LoopbackTest, StereoOutputCentresMonoClips) {
    open(LoopbackFormat{kRate, 2, 8});
    play(tone_);
    const std::vector<float> both = settled(0.2);
    const std::vector<float> left = checks::channel(both, 2, 0);
    // The samples are interleaved, so each side is picked out before measuring. The minimum level
    // on the left matters: two silent channels would be equal as well.
    const std::vector<float> right = checks::channel(both, 2, 1);
    EXPECT_GT(rms(left), 0.1);
    EXPECT_NEAR(rms(left), rms(right), 1e-4);
}

// OpenAL's current context is normally shared by the whole process, so a call meant for one device
// could act on the other. Different tones, 440 and 880 Hz, make any mix-up show in the measured
// frequency.
TEST_F(LoopbackTest, TwoDevicesInOneProcessMixIndependently) {
    std::string why;
    const auto second = LoopbackDevice::open(LoopbackFormat{kRate, 1, 8}, why);
    ASSERT_NE(second, nullptr) << why;
    const ClipData high = sine_clip(880.0, 2.0);
    play(tone_);
    const SourceId other = second->create_source();
    second->set_clip(other, &high);
    second->play(other);
    // Interleave calls so each device must re-select its own context.
    device_->render(kSettleFrames);
    second->render(kSettleFrames);
    const std::vector<float> mine = render_seconds(0.2);
    const std::vector<float> theirs = second->render(static_cast<int>(0.2 * kRate));
    EXPECT_NEAR(checks::zero_crossing_hz(mine, kRate), 440.0, 2.0);
    EXPECT_NEAR(checks::zero_crossing_hz(theirs, kRate), 880.0, 4.0);
    EXPECT_EQ(device_->voices_in_use(), 1u);
    EXPECT_EQ(second->voices_in_use(), 1u);
}

// Four sounds compete for three voices. The short render after each gives them different ages, and
// at 0.04 s in total none has reached its end, so only being taken over can explain the first one
// stopping.
TEST_F(LoopbackTest, WhenVoicesRunOutTheOldestOneShotGivesWay) {
    open(LoopbackFormat{kRate, 1, 3});
    std::vector<SourceId> ids;
    for (int i = 0; i < 4; ++i) {
        ids.push_back(play(tone_));
        render_seconds(0.01);
    }
    EXPECT_FALSE(device_->is_playing(ids[0]));
    for (int i = 1; i < 4; ++i) {
        EXPECT_TRUE(device_->is_playing(ids[static_cast<std::size_t>(i)])) << i;
    }
    EXPECT_EQ(device_->voices_in_use(), 3u);
}

// With both voices held by loops there is nothing a new one-shot may take, so play leaves it
// stopped instead of cutting off the music.
TEST_F(LoopbackTest, LoopingSoundsAreNeverTakenOver) {
    open(LoopbackFormat{kRate, 1, 2});
    const SourceId music = play(tone_, 1.0f, true);
    const SourceId ambience = play(tone_, 1.0f, true);
    const SourceId blip = play(tone_);
    EXPECT_TRUE(device_->is_playing(music));
    EXPECT_TRUE(device_->is_playing(ambience));
    EXPECT_FALSE(device_->is_playing(blip));
}

// Two hundred sounds fit in four voices only if finished ones are handed back. Each render of
// 0.015 s outlasts the 0.01 s clip. The upload belongs to the clip and not to the source, so there
// is still exactly one after every source has gone.
TEST_F(LoopbackTest, ManyShortSoundsReuseAFewVoicesAndOneUpload) {
    open(LoopbackFormat{kRate, 1, 4});
    const ClipData blip = sine_clip(660.0, 0.01);
    for (int i = 0; i < 200; ++i) {
        // The game's pattern: a source per sound, dropped once it has played.
        const SourceId id = play(blip);
        ASSERT_TRUE(device_->is_playing(id)) << "sound " << i;
        render_seconds(0.015);
        device_->update(0.015f);
        device_->destroy_source(id);
    }
    EXPECT_LE(device_->voices_in_use(), 4u);
    EXPECT_EQ(device_->source_count(), 0u);
    EXPECT_EQ(device_->uploaded_clips(), 1u);
}

// Both sources share one upload, so forgetting the clip has to stop and detach each of them before
// the memory can go. The sources themselves stay valid, with no clip.
TEST_F(LoopbackTest, ForgettingAClipStopsItsSourcesAndFreesTheUpload) {
    const SourceId a = play(tone_);
    const SourceId b = play(tone_);
    EXPECT_EQ(device_->uploaded_clips(), 1u);
    device_->forget_clip(&tone_);
    EXPECT_EQ(device_->uploaded_clips(), 0u);
    EXPECT_FALSE(device_->is_playing(a));
    EXPECT_EQ(device_->state(b)->clip, nullptr);
    EXPECT_LT(peak(settled(0.05)), 1e-5f);
}

// set_clip and play on a destroyed source must have no side effects: no voice is taken and the
// clip isn't even uploaded.
TEST_F(LoopbackTest, StaleIdsDoNothing) {
    const SourceId gone = device_->create_source();
    device_->destroy_source(gone);
    device_->set_clip(gone, &tone_);
    device_->play(gone);
    EXPECT_FALSE(device_->is_playing(gone));
    EXPECT_EQ(device_->voices_in_use(), 0u);
    EXPECT_EQ(device_->uploaded_clips(), 0u);
    EXPECT_LT(peak(render_seconds(0.05)), 1e-6f);
}

}  // namespace
}  // namespace ga::audio
