// smooth_damp: the exact step the game's feel was tuned with, no overshoot,
// and settling on the target without ringing.
#include <gtest/gtest.h>

#include <string>

#include "platform/maths.hpp"
#include "support/case_name.hpp"

namespace ga {
namespace {

TEST(SmoothDamp, OneStepMatchesTheHandComputedValues) {
    // smooth_time 1 and dt 0.5 give omega = 2 and x = 1, so
    // k = 1 / (1 + 1 + 0.48 + 0.235) = 1 / 2.715.
    // x axis: c = 10, v = 0  -> m = 10,  v' = -20k, new = 20k
    // y axis: c = 0,  v = 2  -> m = 1,   v' = 0,    new = k
    // z axis: c = 2,  v = -1 -> m = 1.5, v' = -4k,  new = 2 + 3.5k
    constexpr double k = 1.0 / 2.715;
    Vec3 velocity{0.0f, 2.0f, -1.0f};
    const Vec3 next = smooth_damp({10, 0, 4}, {0, 0, 2}, velocity, 1.0f, 0.5f);
    EXPECT_NEAR(next.x, 20.0 * k, 1e-5);
    EXPECT_NEAR(next.y, k, 1e-6);
    EXPECT_NEAR(next.z, 2.0 + 3.5 * k, 1e-5);
    EXPECT_NEAR(velocity.x, -20.0 * k, 1e-5);
    EXPECT_NEAR(velocity.y, 0.0, 1e-6);
    EXPECT_NEAR(velocity.z, -4.0 * k, 1e-5);
}

TEST(SmoothDamp, TinySmoothTimeIsFloored) {
    // smooth_time 0 behaves as 1e-4: omega = 20000, x = 2 for dt = 1e-4.
    // k = 1 / (1 + 2 + 1.92 + 1.88) = 1 / 6.8; c = 1, m = 2, new = 3k.
    Vec3 velocity{};
    const Vec3 next = smooth_damp({1, 0, 0}, {0, 0, 0}, velocity, 0.0f, 1e-4f);
    EXPECT_NEAR(next.x, 3.0 / 6.8, 1e-5);
}

TEST(SmoothDamp, AStepThatWouldPassTheTargetLandsOnItAndStops) {
    // Rushing at the target: c = 1, m = (-100 + 2) * 0.1 = -9.8, which would
    // end far beyond it.
    Vec3 velocity{-100.0f, 0.0f, 0.0f};
    const Vec3 next = smooth_damp({1, 0, 0}, {0, 0, 0}, velocity, 1.0f, 0.1f);
    EXPECT_EQ(next, (Vec3{0, 0, 0}));
    EXPECT_EQ(velocity, (Vec3{0, 0, 0}));
}

struct ApproachCase {
    const char* name;
    Vec3 start;
    Vec3 target;
    Vec3 velocity;
    float smooth_time;
    float dt;
};

class SmoothDampApproach : public ::testing::TestWithParam<ApproachCase> {};

TEST_P(SmoothDampApproach, NeverPassesTheTargetAndSettlesOnIt) {
    const ApproachCase& c = GetParam();
    Vec3 current = c.start;
    Vec3 velocity = c.velocity;
    const Vec3 side = c.start - c.target;  // which side of the target we start on
    float previous_gap = length(side);
    bool moving_away = dot(c.velocity, side) > 0.0f;
    for (int step = 0; step < 2000; ++step) {
        current = smooth_damp(current, c.target, velocity, c.smooth_time, c.dt);
        const Vec3 offset = current - c.target;
        ASSERT_GE(dot(offset, side), 0.0f) << "passed the target at step " << step;
        const float gap = length(offset);
        // Once it heads for the target it keeps closing in: no ringing.
        if (!moving_away) {
            ASSERT_LE(gap, previous_gap + 1e-6f * length(side)) << "moved away again at step " << step;
        } else if (gap < previous_gap) {
            moving_away = false;
        }
        previous_gap = gap;
    }
    EXPECT_LT(previous_gap, 1e-3f * (1.0f + length(side)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SmoothDampApproach,
    ::testing::Values(ApproachCase{"from_rest", {10, 0, 0}, {0, 0, 0}, {}, 0.3f, 1.0f / 60.0f},
                      ApproachCase{"diagonal", {1, 2, -3}, {-4, 5, 6}, {}, 0.5f, 1.0f / 60.0f},
                      ApproachCase{"long_frames", {10, 0, 0}, {0, 0, 0}, {}, 0.1f, 0.25f},
                      ApproachCase{"frames_much_longer_than_smooth_time", {0, 5, 0}, {0, 0, 0}, {}, 0.01f, 1.0f},
                      ApproachCase{"already_heading_in", {10, 0, 0}, {0, 0, 0}, {-5, 0, 0}, 0.3f, 1.0f / 60.0f},
                      ApproachCase{"rushing_in", {1, 0, 0}, {0, 0, 0}, {-500, 0, 0}, 0.3f, 1.0f / 60.0f},
                      ApproachCase{"starting_away", {1, 0, 0}, {0, 0, 0}, {20, 0, 0}, 0.3f, 1.0f / 60.0f},
                      ApproachCase{"far_target", {0, 0, 0}, {1000, 0, -1000}, {}, 1.0f, 1.0f / 30.0f}),
    ga::test::CaseName{});

TEST(SmoothDamp, AtTheTargetAtRestStaysThere) {
    Vec3 velocity{};
    const Vec3 target{3, 4, 5};
    EXPECT_EQ(smooth_damp(target, target, velocity, 0.2f, 1.0f / 60.0f), target);
    EXPECT_EQ(velocity, (Vec3{}));
}

}  // namespace
}  // namespace ga
