// Touch steering of the player's character: which touches steer, where the
// destination lands, how fast the character turns, and that the copies on
// the bots never act.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/match/camera_follow.hpp"
#include "game/match/move_player.hpp"
#include "platform/camera.hpp"
#include "platform/input.hpp"
#include "support/case_name.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

constexpr float kStep = FrameTime::kPhysicsStep;

float angle_between(const Quat& a, const Quat& b) {
    const float d = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
    return 2.0f * std::acos(std::min(1.0f, d));
}

class SteeringTest : public ::testing::Test {
protected:
    void SetUp() override {
        sound_off(w);
        // Frames of exactly one physics step each, unless a test runs longer ones.
        w.engine->load("10 Play");
        w.engine->run_frame(kStep);
        park_apart(w);
        for (std::size_t s = 1; s < 6; ++s) hold_still(w.slot(s));
        w.director().timerMoveRandom = -1.0e6f;
        // The crowd would also turn the character toward where it walks.
        agent().updateRotation = false;
        // A still camera, so screen points mean the same before and after a frame.
        camera_object().get_component<CameraFollow>()->set_enabled(false);
        w.engine->run_frame(kStep);
    }
    Object& player() { return w.slot(0); }
    MovePlayer& steering(std::size_t s = 0) { return *w.slot(s).get_component<MovePlayer>(); }
    NavMeshAgent& agent() { return *player().get_component<NavMeshAgent>(); }
    Camera& camera() { return *main_camera(*w.engine->scene()); }
    Object& camera_object() { return camera().object(); }
    Vec3 screen_of(const Vec3& world) { return camera().world_to_screen(world); }
    // The screen point of a spot beside the character, to its right and ahead.
    Vec2 beside() {
        const Vec3 s = screen_of(player().position() + Vec3{2.0f, 0.0f, 1.0f});
        return {s.x, s.y};
    }
    void touch(TouchPhase phase, Vec2 at) { w.engine->input().set_touches({Touch{1, at, phase}}); }

    MatchWorld w{10};
};

struct PhaseCase {
    const char* name;
    TouchPhase phase;
    bool steers;
};

class TouchPhaseTest : public SteeringTest, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(TouchPhaseTest, OnlyAHeldFingerSteersAndItSteersInEveryPhysicsStep) {
    const PhaseCase& c = GetParam();
    const Vec2 at = beside();
    const Vec3 body = player().position();
    const float depth = screen_of(body).z;
    const Quat rotation = player().rotation();
    const Vec3 destination = agent().destination();
    touch(c.phase, at);
    w.engine->run_frame(3.0f * kStep);  // three physics steps before the crowd moves anyone

    const Vec3 touched = steering().touchedPos;
    if (!c.steers) {
        EXPECT_EQ(touched, Vec3{});
        EXPECT_EQ(agent().destination(), destination);
        EXPECT_EQ(player().rotation(), rotation);
        return;
    }
    const Vec3 seen = screen_of(touched);
    EXPECT_NEAR(seen.x, at.x, 0.05f) << "under the finger";
    EXPECT_NEAR(seen.y, at.y, 0.05f);
    EXPECT_NEAR(seen.z, depth, 1e-3f) << "at the character's depth";
    EXPECT_EQ(agent().destination(), touched);
    const Quat want = look_rotation(touched - body, kWorldUp);
    const float before = angle_between(rotation, want);
    ASSERT_GT(before, 0.5f);
    EXPECT_NEAR(angle_between(player().rotation(), want), before * std::pow(1.0f - 3.0f * kStep, 3.0f), 1e-3f)
        << "one turn per physics step";
}

const PhaseCase kPhaseCases[] = {
    {"Began", TouchPhase::began, false},          {"Moved", TouchPhase::moved, true},
    {"Stationary", TouchPhase::stationary, true}, {"Ended", TouchPhase::ended, false},
    {"Cancelled", TouchPhase::cancelled, false},
};

INSTANTIATE_TEST_SUITE_P(Steering, TouchPhaseTest, ::testing::ValuesIn(kPhaseCases), CaseName{});

TEST_F(SteeringTest, EachPhysicsStepTurnsSixHundredthsOfTheRemainingAngle) {
    touch(TouchPhase::moved, beside());
    const Vec3 body = player().position();
    steering().on_physics_step();
    const Quat want = look_rotation(steering().touchedPos - body, kWorldUp);
    float expected = angle_between(Quat::identity(), want);
    ASSERT_EQ(player().rotation() == Quat::identity(), false);
    expected *= 1.0f - 3.0f * kStep;
    EXPECT_NEAR(angle_between(player().rotation(), want), expected, 1e-4f);
    for (int k = 2; k <= 5; ++k) {
        steering().on_physics_step();
        expected *= 1.0f - 3.0f * kStep;
        EXPECT_NEAR(angle_between(player().rotation(), want), expected, 1e-4f) << "step " << k;
    }
}

TEST_F(SteeringTest, OnlyTheFirstTouchCounts) {
    const Vec2 first = beside();
    const Vec2 second{first.x - 300.0f, first.y + 100.0f};
    w.engine->input().set_touches({Touch{1, first, TouchPhase::moved}, Touch{2, second, TouchPhase::moved}});
    w.engine->run_frame(kStep);
    const Vec3 seen = screen_of(steering().touchedPos);
    EXPECT_NEAR(seen.x, first.x, 0.05f);
    EXPECT_NEAR(seen.y, first.y, 0.05f);

    // A first finger just put down keeps a second, moving one from steering.
    const Vec3 touched = steering().touchedPos;
    const Quat rotation = player().rotation();
    w.engine->input().set_touches({Touch{3, second, TouchPhase::began}, Touch{2, first, TouchPhase::moved}});
    w.engine->run_frame(kStep);
    EXPECT_EQ(steering().touchedPos, touched);
    EXPECT_EQ(player().rotation(), rotation);
}

TEST_F(SteeringTest, ATouchOnTheCharacterItselfNeitherSendsNorTurnsIt) {
    const Vec3 body = player().position();
    const Vec3 s = screen_of(body);
    const Quat rotation = player().rotation();
    const Vec3 destination = agent().destination();
    touch(TouchPhase::stationary, {s.x, s.y});
    steering().on_physics_step();
    ASSERT_LT(length_squared(steering().touchedPos - body), 1e-10f) << "the fixture needs an exact round trip";
    EXPECT_NE(steering().touchedPos, Vec3{}) << "the touched point is still written";
    EXPECT_EQ(agent().destination(), destination);
    EXPECT_EQ(player().rotation(), rotation);
}

TEST_F(SteeringTest, AFingerHeldStillKeepsSendingTheCharacterOn) {
    const Vec2 at = beside();
    touch(TouchPhase::stationary, at);
    Vec3 previous = player().position();
    int moved = 0;
    for (int f = 0; f < 40; ++f) {
        w.engine->run_frame(kStep);
        SCOPED_TRACE(f);
        const Vec3 touched = steering().touchedPos;
        EXPECT_EQ(agent().destination(), touched) << "re-sent in every step";
        moved += !(player().position() == previous);
        previous = player().position();
    }
    EXPECT_GT(moved, 30) << "the character walks toward the point under the finger";
}

TEST_F(SteeringTest, TheBotsCopiesNeverAct) {
    touch(TouchPhase::moved, beside());
    std::vector<Quat> rotations;
    for (std::size_t s = 1; s < 6; ++s) rotations.push_back(w.slot(s).rotation());
    w.frames(10, kStep);
    for (std::size_t s = 1; s < 6; ++s) steering(s).on_physics_step();
    ASSERT_NE(steering(0).touchedPos, Vec3{});
    for (std::size_t s = 1; s < 6; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(steering(s).touchedPos, Vec3{});
        EXPECT_EQ(w.slot(s).rotation(), rotations[s - 1]);
    }
}

TEST_F(SteeringTest, SteeringEndsWhenThePlayersCharacterIsSwitchedOff) {
    touch(TouchPhase::moved, beside());
    w.frames(2, kStep);
    const Vec3 touched = steering().touchedPos;
    ASSERT_NE(touched, Vec3{});
    player().set_active(false);
    const Vec2 elsewhere{beside().x - 200.0f, beside().y};
    touch(TouchPhase::moved, elsewhere);
    w.frames(5, kStep);
    EXPECT_EQ(steering().touchedPos, touched);
}

// A finger held anywhere steers: 200 px from the character on the screen,
// in each of eight directions, walks it that way across the floor for as
// long as the finger stays, with the camera following as in play. Above and
// below the character the touched point lies metres above or under the
// floor; it still names the floor point straight below or above it.
struct DirectionCase {
    const char* name;
    float degrees;  // on the screen, counter-clockwise from the right
};

class SteeringDirectionTest : public ::testing::TestWithParam<DirectionCase> {
protected:
    void SetUp() override {
        sound_off(w);
        w.load_match();
        park_apart(w);
        for (std::size_t s = 1; s < 6; ++s) hold_still(w.slot(s));
        w.director().timerMoveRandom = -1.0e6f;
        w.slot(0).set_position({0.0f, 0.0f, 0.0f});  // the open middle of the arena
        w.frames(60);                                // the camera catches up
    }
    MatchWorld w{4};
};

TEST_P(SteeringDirectionTest, HoldingTheFingerWalksTheCharacterThatWay) {
    const float a = GetParam().degrees * 3.14159265f / 180.0f;
    Object& player = w.slot(0);
    const Camera& camera = *main_camera(*w.engine->scene());
    const Vec3 on_screen = camera.world_to_screen(player.position());
    const Vec2 finger{on_screen.x + 200.0f * std::cos(a), on_screen.y + 200.0f * std::sin(a)};
    // The camera's right and its forward, laid flat on the floor.
    auto flat = [](Vec3 v) { return normalized(Vec3{v.x, 0.0f, v.z}); };
    const Vec3 right = flat(rotate(camera.object().rotation(), {1.0f, 0.0f, 0.0f}));
    const Vec3 forward = flat(rotate(camera.object().rotation(), {0.0f, 0.0f, 1.0f}));
    const Vec3 expected = normalized(right * std::cos(a) + forward * std::sin(a));

    const Vec3 from = player.position();
    w.engine->input().set_touches({Touch{1, finger, TouchPhase::began}});
    w.frames(1);
    w.engine->input().set_touches({Touch{1, finger, TouchPhase::stationary}});
    w.frames(60);
    const Vec3 walked = Vec3{player.position().x - from.x, 0.0f, player.position().z - from.z};

    EXPECT_GT(length(walked), 0.8f) << "it walks for the second the finger is held";
    const float off_deg = std::acos(std::clamp(dot(normalized(walked), expected), -1.0f, 1.0f)) * 180.0f / 3.14159265f;
    EXPECT_LT(off_deg, 12.0f) << "walked " << walked.x << ", " << walked.z << " for " << expected.x << ", "
                              << expected.z;
}

const DirectionCase kDirections[] = {
    {"Right", 0.0f},  {"UpRight", 45.0f},   {"Up", 90.0f},    {"UpLeft", 135.0f},
    {"Left", 180.0f}, {"DownLeft", 225.0f}, {"Down", 270.0f}, {"DownRight", 315.0f},
};

INSTANTIATE_TEST_SUITE_P(Steering, SteeringDirectionTest, ::testing::ValuesIn(kDirections), CaseName{});

}  // namespace
}  // namespace ga::test
