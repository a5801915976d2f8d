// The silent device keeps the same source state an audible one would.
#include "engine/audio_openal/null_device.hpp"
#include "signal_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ga::audio {
namespace {

// One source on a one-second clip.
class NullDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        source_ = device_.create_source();
        device_.set_clip(source_, &clip_);
    }
    // value() throws when the source no longer exists, so tests that destroy source_ must ask the
    // device directly.
    SourceState state() const { return device_.state(source_).value(); }
    // Splits the time into equal updates, as a game's frames would, so a test also covers the
    // position adding up over many small steps.
    void run(float seconds, int steps) {
        for (int i = 0; i < steps; ++i) {
            device_.update(seconds / static_cast<float>(steps));
        }
    }

    // One second long, so positions in seconds are also fractions of the clip. It is declared
    // before the device and therefore destroyed after it, which keeps the address the device was
    // given valid.
    ClipData clip_ = checks::sine_clip(440.0, 1.0);
    NullDevice device_;
    SourceId source_;
};

// The count is 2 because SetUp has already made a source.
TEST_F(NullDeviceTest, NewSourcesStartStoppedWithDefaults) {
    const SourceId other = device_.create_source();
    const SourceState s = device_.state(other).value();
    EXPECT_EQ(s.clip, nullptr);
    EXPECT_FLOAT_EQ(s.volume, 1.0f);
    EXPECT_FLOAT_EQ(s.pitch, 1.0f);
    EXPECT_FALSE(s.looping || s.muted || s.playing);
    EXPECT_EQ(device_.source_count(), 2u);
    EXPECT_EQ(device_.kind(), DeviceKind::silent);
}

// Goes through three stages on one source: no clip, a clip of no length, and a clip with a frame
// count but no samples. Only the last may play, since the silent device needs to know just when
// the sound would end.
TEST_F(NullDeviceTest, PlayNeedsAClipWithALengthButNotItsSamples) {
    const SourceId bare = device_.create_source();
    device_.play(bare);
    EXPECT_FALSE(device_.is_playing(bare));
    const ClipData empty{"empty", 44100, {}};
    device_.set_clip(bare, &empty);
    device_.play(bare);
    EXPECT_FALSE(device_.is_playing(bare));
    ClipData unmade;  // as a clip library hands it out before synthesis
    unmade.name = "unmade";
    // 4410 frames last 0.1 s at the default rate. After 0.05 s the source is still playing, and
    // after 0.11 s it is over.
    unmade.frames = 4410;
    device_.set_clip(bare, &unmade);
    device_.play(bare);
    device_.update(0.05f);
    EXPECT_TRUE(device_.is_playing(bare));
    device_.update(0.06f);
    EXPECT_FALSE(device_.is_playing(bare)) << "over after its 0.1 s";
}

// seconds is the time passed to update, while position_after is a place in the clip; the two
// differ whenever the pitch isn't 1.
struct AdvanceCase {
    float pitch;
    float seconds;
    bool looping;
    bool playing_after;
    float position_after;
};

// Describes the case by its inputs only; the expected values appear in the failing checks anyway.
void PrintTo(const AdvanceCase& c, std::ostream* out) {
    *out << "pitch " << c.pitch << " for " << c.seconds << " s" << (c.looping ? " looping" : "");
}

class NullDeviceAdvance : public NullDeviceTest, public ::testing::WithParamInterface<AdvanceCase> {};

// At pitch 1.5, half a second of updates moves the position 0.75 s. The tolerance leaves room for
// rounding over the ten additions.
TEST_P(NullDeviceAdvance, PositionMovesByTimeTimesPitch) {
    const AdvanceCase& c = GetParam();
    device_.set_pitch(source_, c.pitch);
    device_.set_looping(source_, c.looping);
    device_.play(source_);
    run(c.seconds, 10);
    EXPECT_EQ(device_.is_playing(source_), c.playing_after);
    EXPECT_NEAR(state().position_seconds, c.position_after, 1e-4f);
}

// On the one-second clip, pitch 2 for 0.6 s reaches 1.2 and so stops at 0, while a loop at pitch 2
// for 0.8 s reaches 1.6 and wraps to 0.6. No case lands exactly on the end, where rounding would
// decide the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, NullDeviceAdvance,
    ::testing::Values(AdvanceCase{1.0f, 0.5f, false, true, 0.5f}, AdvanceCase{1.5f, 0.5f, false, true, 0.75f},
                      AdvanceCase{0.5f, 1.5f, false, true, 0.75f},
                      // Past the end: a one-shot stops and rewinds...
                      AdvanceCase{2.0f, 0.6f, false, false, 0.0f}, AdvanceCase{1.0f, 1.2f, false, false, 0.0f},
                      // ...a loop wraps round and carries on.
                      AdvanceCase{1.0f, 2.5f, true, true, 0.5f}, AdvanceCase{2.0f, 0.8f, true, true, 0.6f}));

// Mute is a flag beside the volume and doesn't overwrite it, so unmuting needs no remembered
// value.
TEST_F(NullDeviceTest, MutedSourcesKeepPlayingAndKeepTheirVolume) {
    device_.set_volume(source_, 0.4f);
    device_.play(source_);
    device_.set_mute(source_, true);
    run(0.3f, 3);
    EXPECT_TRUE(device_.is_playing(source_));
    EXPECT_TRUE(state().muted);
    EXPECT_NEAR(state().position_seconds, 0.3f, 1e-5f);
    device_.set_mute(source_, false);
    EXPECT_FLOAT_EQ(state().volume, 0.4f);
}

// Calling play on a playing source starts it over instead of being ignored. After stop, further
// updates must leave the position at 0.
TEST_F(NullDeviceTest, StopRewindsAndPlayRestarts) {
    device_.play(source_);
    run(0.4f, 2);
    device_.play(source_);
    EXPECT_FLOAT_EQ(state().position_seconds, 0.0f);
    run(0.4f, 2);
    device_.stop(source_);
    EXPECT_FALSE(device_.is_playing(source_));
    EXPECT_FLOAT_EQ(state().position_seconds, 0.0f);
    run(0.4f, 2);
    EXPECT_FLOAT_EQ(state().position_seconds, 0.0f);
}

// Setting the clip a source already has must not interrupt it, so callers may set it again freely.
// A different clip stops the source, which then needs a new play.
TEST_F(NullDeviceTest, ChangingTheClipStopsButTheSameClipDoesNot) {
    const ClipData other = checks::sine_clip(220.0, 2.0);
    device_.play(source_);
    device_.set_clip(source_, &clip_);
    EXPECT_TRUE(device_.is_playing(source_));
    device_.set_clip(source_, &other);
    EXPECT_FALSE(device_.is_playing(source_));
    EXPECT_EQ(state().clip, &other);
}

// The same given number is used for both volume and pitch, each with its own expected result.
struct ClampCase {
    float given;
    float volume;
    float pitch;
};

void PrintTo(const ClampCase& c, std::ostream* out) { *out << "given " << c.given; }

class NullDeviceClamp : public NullDeviceTest, public ::testing::WithParamInterface<ClampCase> {};

// NaN needs its own handling, because comparisons with it are false and a plain clamp would let it
// through. It becomes silence for the volume but normal speed for the pitch.
TEST_P(NullDeviceClamp, VolumeAndPitchStayInRange) {
    device_.set_volume(source_, GetParam().given);
    device_.set_pitch(source_, GetParam().given);
    EXPECT_FLOAT_EQ(state().volume, GetParam().volume);
    EXPECT_FLOAT_EQ(state().pitch, GetParam().pitch);
}

// Volume stays within 0 to 1. Pitch has a lower limit above silence's 0, so a given 0 becomes
// kMinPitch, and 3 is still inside its range.
INSTANTIATE_TEST_SUITE_P(Cases, NullDeviceClamp,
                         ::testing::Values(ClampCase{0.5f, 0.5f, 0.5f}, ClampCase{3.0f, 1.0f, 3.0f},
                                           ClampCase{100.0f, 1.0f, kMaxPitch}, ClampCase{0.0f, 0.0f, kMinPitch},
                                           ClampCase{-2.0f, 0.0f, kMinPitch},
                                           ClampCase{std::numeric_limits<float>::quiet_NaN(), 0.0f, 1.0f}));

// The new source takes the old one's slot, so the index alone can't tell the two ids apart; the
// device has to notice that the old id is out of date.
TEST_F(NullDeviceTest, StaleIdsDoNothingEvenAfterTheirSlotIsReused) {
    device_.destroy_source(source_);
    const SourceId reused = device_.create_source();
    // Asserted because the rest proves nothing unless the slot really was reused.
    ASSERT_EQ(reused.index, source_.index);
    // Gives the new source something to play, so a play call wrongly accepted through the old id
    // would show.
    device_.set_clip(reused, &clip_);
    device_.play(source_);
    device_.set_volume(source_, 0.0f);
    EXPECT_FALSE(device_.is_playing(reused));
    EXPECT_FALSE(device_.state(source_).has_value());
    EXPECT_FLOAT_EQ(device_.state(reused)->volume, 1.0f);
    // A default-made id must not match a live source either.
    EXPECT_FALSE(device_.is_playing(SourceId{}));
    EXPECT_EQ(device_.source_count(), 1u);
}

// One call has to reach every source using the clip, not only the first found. Afterwards the
// clip's owner may destroy it, as no source still points to it.
TEST_F(NullDeviceTest, ForgettingAClipDetachesItEverywhere) {
    const SourceId second = device_.create_source();
    device_.set_clip(second, &clip_);
    device_.play(source_);
    device_.play(second);
    device_.forget_clip(&clip_);
    EXPECT_FALSE(device_.is_playing(source_));
    EXPECT_EQ(state().clip, nullptr);
    EXPECT_EQ(device_.state(second)->clip, nullptr);
}

// None of these may move the position back, turn it into NaN or stop the source. NaN is the risky
// one: once added to the position it would stay there.
TEST_F(NullDeviceTest, UpdateIgnoresTimeGoingNowhere) {
    device_.play(source_);
    device_.update(-1.0f);
    device_.update(std::numeric_limits<float>::quiet_NaN());
    device_.update(0.0f);
    EXPECT_FLOAT_EQ(state().position_seconds, 0.0f);
    EXPECT_TRUE(device_.is_playing(source_));
}

}  // namespace
}  // namespace ga::audio
