// Absorbs between characters that stand in the crowd, as in a real match:
// the pull lands the absorbed character on the grabber's zone (the fraction
// the absorb leaves is all that remains), and the grabber, which only stands
// there, is not shoved off by the one drawn onto it. Characters that walk
// into each other are still kept apart by the crowd.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "support/case_name.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

constexpr float kAbsorbSeconds = 0.6f;
constexpr float kCompletesAt = 0.4f;

float ground_distance(const Vec3& a, const Vec3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// What an absorb's relative pull leaves of the distance: each animation step
// covers the fraction t of what remains, until the step whose t reaches 0.4.
float pull_left(float frame_time) {
    float t = 0.0f;
    float left = 1.0f;
    while (t < kCompletesAt) {
        t += frame_time / kAbsorbSeconds;
        left *= 1.0f - t;
    }
    return left;
}

class InTheCrowd : public ::testing::Test {
protected:
    // Every character of one kind; only `walking` stay in the crowd, and no
    // one touches anyone unless a test hands a zone a collider.
    void start(float frame_time, std::initializer_list<std::size_t> walking) {
        dt = frame_time;
        sound_off(w);
        start_one_kind_match(w, 0, dt);
        park_apart(w);
        w.director().timerMoveRandom = -1.0e6f;
        for (std::size_t s = 0; s < 6; ++s) {
            if (std::find(walking.begin(), walking.end(), s) != walking.end()) {
                no_contacts(w.slot(s));
            } else {
                hold_still(w.slot(s));
            }
        }
        w.frames(30, dt);  // everyone back on the mesh and at rest
    }
    MatchWorld w{3};
    float dt = 1.0f / 60.0f;
};

struct PullCase {
    const char* name;
    std::size_t grabber;
    std::size_t target;
    float frame_time;
};

class PullLands : public InTheCrowd, public ::testing::WithParamInterface<PullCase> {};

TEST_P(PullLands, TheAbsorbedEndsOnTheZoneAndTheGrabberStaysWhereItStood) {
    const PullCase& c = GetParam();
    start(c.frame_time, {c.grabber, c.target});
    Object& grabber = w.slot(c.grabber);
    Object& target = w.slot(c.target);
    target.set_position(grabber.position() + Vec3{0.8f, 0.0f, 0.3f});
    w.frames(10, dt);
    ASSERT_TRUE(grab_zone(grabber).active_self());
    const Vec3 stood = grabber.position();
    const Vec3 start = target.position();
    const float d0 = ground_distance(start, grab_zone(grabber).position());
    ASSERT_GT(d0, 0.6f) << "the two stand apart before the grab";

    detect_col(grabber).on_trigger_enter(body_collider(target));
    int frames = 0;
    while (target.active_self() && frames < 120) {
        w.frames(1, dt);
        ++frames;
        ASSERT_EQ(grabber.position(), stood)
            << "frame " << frames << ": the grabber was moved by " << distance(grabber.position(), stood);
    }
    ASSERT_FALSE(target.active_self()) << "the absorb completes";
    const float left = ground_distance(target.position(), grab_zone(grabber).position());
    EXPECT_NEAR(left / d0, pull_left(dt), 1e-3f) << "only what the pull itself leaves";
    EXPECT_NEAR(target.position().y, start.y, 1e-4f) << "at its own height";
    w.frames(30, dt);
    EXPECT_EQ(grabber.position(), stood) << "nor afterwards";
}

const PullCase kPullCases[] = {
    {"BotsAt60Fps", 1, 2, 1.0f / 60.0f},
    {"BotsAt30Fps", 1, 2, 1.0f / 30.0f},
    {"ThePlayerGrabsABot", 0, 3, 1.0f / 60.0f},
    {"ABotGrabsThePlayer", 4, 0, 1.0f / 60.0f},
};

INSTANTIATE_TEST_SUITE_P(Pull, PullLands, ::testing::ValuesIn(kPullCases), CaseName{});

TEST(PullFraction, IsAboutTwoPercentAt60FpsAndNinePercentAt30) {
    EXPECT_NEAR(pull_left(1.0f / 60.0f), 0.02f, 0.005f);
    EXPECT_NEAR(pull_left(1.0f / 30.0f), 0.09f, 0.01f);
}

TEST_F(InTheCrowd, CharactersWalkingIntoEachOtherStayApart) {
    start(1.0f / 60.0f, {1, 2});
    Object& a = w.slot(1);
    Object& b = w.slot(2);
    NavMeshAgent& walk_a = *a.get_component<NavMeshAgent>();
    NavMeshAgent& walk_b = *b.get_component<NavMeshAgent>();
    float closest = distance(a.position(), b.position());
    for (int f = 0; f < 240; ++f) {
        walk_a.set_destination(b.position());
        walk_b.set_destination(a.position());
        w.frames(1);
        closest = std::min(closest, distance(a.position(), b.position()));
    }
    const float touching = walk_a.radius + walk_b.radius;
    EXPECT_NEAR(distance(a.position(), b.position()), touching, 0.05f) << "they meet";
    EXPECT_GE(closest, touching * 0.85f) << "and never pass into each other";
    EXPECT_TRUE(a.active_self());
    EXPECT_TRUE(b.active_self());
}

}  // namespace
}  // namespace ga::test
