// The follow camera: what it follows, where it ends up, and that its
// smoothing never carries it past the point it is heading for.
#include <gtest/gtest.h>

#include "game/match/camera_follow.hpp"
#include "platform/camera.hpp"
#include "support/case_name.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

// Checks a camera that eases towards its target's position plus an offset while looking at the
// target. The fixture loads a match with the sound off and the characters parked, so that a test
// decides what moves. The plain tests run 120 frames and compare the resting place; the smoothing
// tests check after each frame, at several frame lengths, that the camera has not gone past its
// point.
class CameraFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        sound_off(w);
        w.load_match();
        park_still(w);
    }
    Object& cam() { return main_camera(*w.engine->scene())->object(); }
    CameraFollow& follow() { return *cam().get_component<CameraFollow>(); }
    Vec3 forward() { return rotate(cam().rotation(), Vec3{0.0f, 0.0f, 1.0f}); }
    // A dot product of 0.9999 allows about 0.8 degrees of error. The point must not coincide with
    // the camera, since a zero vector has no direction.
    void expect_looking_at(const Vec3& p) {
        const Vec3 want = normalized(p - cam().position());
        EXPECT_GT(dot(forward(), want), 0.9999f);
    }

    MatchWorld w{11};
};

TEST_F(CameraFollowTest, FollowsThePlayersCharacterAtItsOffset) {
    EXPECT_EQ(follow().target, &w.slot(0)) << "filled with the player's character";
    // A quarter turn: an offset that turned with the character would put the camera somewhere
    // else.
    w.slot(0).set_rotation(axis_angle(kWorldUp, 1.5707964f));  // the offset is in world axes
    w.frames(120);
    const Vec3 desired = w.slot(0).position() + follow().offset;
    EXPECT_LT(distance(cam().position(), desired), 1e-3f);
    expect_looking_at(w.slot(0).position());
}

TEST_F(CameraFollowTest, WithoutAnOffsetItMovesOntoTheCharacter) {
    follow().offset = {};
    w.frames(120);
    EXPECT_LT(distance(cam().position(), w.slot(0).position()), 1e-3f);
}

TEST_F(CameraFollowTest, AnExplicitTargetIsFollowedInsteadOfThePlayer) {
    Object& bot = w.slot(3);
    follow().target = &bot;
    w.frames(120);
    EXPECT_EQ(follow().target, &bot);
    EXPECT_LT(distance(cam().position(), bot.position() + follow().offset), 1e-3f);
    expect_looking_at(bot.position());
}

TEST_F(CameraFollowTest, KeepsItsPlaceAndTargetWhenThePlayerIsSwitchedOff) {
    w.frames(120);
    // Taken once the camera has settled, so any later movement comes from switching the player
    // off.
    const Vec3 at = cam().position();
    w.slot(0).set_active(false);
    w.frames(30);
    EXPECT_EQ(follow().target, &w.slot(0));
    EXPECT_LT(distance(cam().position(), at), 1e-4f);
    expect_looking_at(w.slot(0).position());
}

struct SmoothCase {
    const char* name;
    float frame_time;
};

// Adds the parameter to the existing fixture through WithParamInterface; TestWithParam would bring
// in a second Test base.
class CameraSmoothingTest : public CameraFollowTest, public ::testing::WithParamInterface<SmoothCase> {};

TEST_P(CameraSmoothingTest, ReachesAStandingTargetWithoutOscillating) {
    const float dt = GetParam().frame_time;
    const Vec3 desired = w.slot(0).position() + follow().offset;
    cam().set_position(desired + Vec3{6.0f, 3.0f, -5.0f});
    // Clears the speed left from earlier frames, so the approach starts from rest at the new
    // place.
    follow().camVel = {};
    const Vec3 start_gap = desired - cam().position();
    float last = distance(cam().position(), desired);
    // Three seconds of frames whatever their length: 12 at 0.25 s.
    for (int f = 0; f < static_cast<int>(3.0f / dt); ++f) {
        w.frames(1, dt);
        SCOPED_TRACE(f);
        const Vec3 gap = desired - cam().position();
        EXPECT_LE(length(gap), last + 1e-5f) << "never moves away again";
        // The product turns negative once the camera lies beyond the point, seen along the line it
        // started on.
        EXPECT_GE(dot(gap, start_gap), -1e-6f) << "never passes the point";
        last = length(gap);
    }
    EXPECT_LT(last, 1e-3f);
}

TEST_P(CameraSmoothingTest, TrailsAMovingTargetWithoutEverPassingThePoint) {
    const float dt = GetParam().frame_time;
    Object& player = w.slot(0);
    const Vec3 velocity{2.0f, 0.0f, 0.5f};
    for (int f = 0; f < static_cast<int>(2.0f / dt); ++f) {
        const Vec3 before = cam().position();
        // The player moves before the frame runs, so the camera is judged against the position it
        // could see.
        player.set_position(player.position() + velocity * dt);
        w.frames(1, dt);
        SCOPED_TRACE(f);
        const Vec3 desired = player.position() + follow().offset;
        const Vec3 step = cam().position() - desired;
        // A positive product means the camera ended beyond the point, measured along the way from
        // where it stood before the frame.
        EXPECT_LE(dot(desired - before, step), 1e-5f) << "past the point it was heading for";
        EXPECT_LE(dot(cam().position() - desired, velocity), 1e-5f) << "behind the character, never ahead";
    }
}

const SmoothCase kSmoothCases[] = {
    {"At60Fps", 1.0f / 60.0f}, {"At30Fps", 1.0f / 30.0f}, {"At10Fps", 0.1f}, {"QuarterSecondFrames", 0.25f}};

INSTANTIATE_TEST_SUITE_P(Camera, CameraSmoothingTest, ::testing::ValuesIn(kSmoothCases), CaseName{});

}  // namespace
}  // namespace ga::test
