// look_rotation and the rotation helpers it is built on.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/maths.hpp"
#include "support/case_name.hpp"
#include "support/vec_near.hpp"

namespace ga {
namespace {

constexpr float kPi = 3.14159265358979323846f;

struct LookCase {
    const char* name;
    Vec3 forward;
    Vec3 up;
};

class LookRotation : public ::testing::TestWithParam<LookCase> {};

TEST_P(LookRotation, MapsPlusZToForwardWithUpAsCloseAsPossible) {
    const LookCase& c = GetParam();
    const Quat q = look_rotation(c.forward, c.up);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-5f);
    const Vec3 f = normalized(c.forward);
    EXPECT_TRUE(test::vec_near(rotate(q, {0, 0, 1}), f, 1e-5f)) << "forward";

    const Vec3 up = rotate(q, {0, 1, 0});
    const Vec3 right = rotate(q, {1, 0, 0});
    EXPECT_NEAR(dot(up, f), 0.0f, 1e-5f);
    // A right-handed frame: right x up = forward, no mirror image.
    EXPECT_TRUE(test::vec_near(cross(right, up), f, 1e-5f)) << "handedness";
    // The wanted up, with its part along forward removed, is the up we got.
    const Vec3 wanted = normalized(c.up - f * dot(c.up, f));
    if (length_squared(wanted) > 0.0f) {
        EXPECT_TRUE(test::vec_near(up, wanted, 1e-5f)) << "up";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, LookRotation,
    ::testing::Values(LookCase{"plus_z", {0, 0, 1}, kWorldUp}, LookCase{"minus_z", {0, 0, -1}, kWorldUp},
                      LookCase{"plus_x", {1, 0, 0}, kWorldUp}, LookCase{"minus_x", {-1, 0, 0}, kWorldUp},
                      LookCase{"unnormalised", {3, 0, 4}, kWorldUp}, LookCase{"tilted_down", {1, -2, 3}, kWorldUp},
                      LookCase{"straight_up", {0, 1, 0}, kWorldUp}, LookCase{"straight_down", {0, -5, 0}, kWorldUp},
                      LookCase{"up_along_x_looking_x", {1, 0, 0}, {1, 0, 0}},
                      LookCase{"other_up", {0, 0, 1}, {1, 1, 0}}),
    ga::test::CaseName{});

TEST(LookRotation, ZeroForwardGivesIdentity) {
    EXPECT_EQ(look_rotation({0, 0, 0}), Quat::identity());
    EXPECT_EQ(look_rotation({1e-7f, 0, 0}), Quat::identity());
}

TEST(LookRotation, PlusZWithWorldUpIsIdentity) {
    const Quat q = look_rotation({0, 0, 1});
    EXPECT_NEAR(std::fabs(q.w), 1.0f, 1e-6f);
}

TEST(Rotation, EulerAnglesApplyZThenXThenY) {
    // +z turned 90 degrees about x points down; turning that about y changes
    // nothing. In the other order it would end up along +x.
    EXPECT_TRUE(test::vec_near(rotate(from_euler_degrees({90, 90, 0}), {0, 0, 1}), Vec3{0, -1, 0}, 1e-5f))
        << "x then y";
    // +x turned 90 degrees about z points up; about x that stays up... then
    // about y too, so z must come first for this to hold.
    EXPECT_TRUE(test::vec_near(rotate(from_euler_degrees({90, 0, 90}), {1, 0, 0}), Vec3{0, 0, 1}, 1e-5f)) << "z then x";
}

TEST(Rotation, AxisAngleFollowsTheRightHandRule) {
    EXPECT_TRUE(test::vec_near(rotate(axis_angle({0, 1, 0}, kPi / 2), {0, 0, 1}), Vec3{1, 0, 0}, 1e-6f)) << "about y";
    EXPECT_TRUE(test::vec_near(rotate(axis_angle({0, 0, 2}, kPi / 2), {1, 0, 0}), Vec3{0, 1, 0}, 1e-6f))
        << "unnormalised axis";
}

TEST(Rotation, ProductAppliesTheRightFactorFirst) {
    const Quat a = axis_angle({1, 0, 0}, kPi / 2);
    const Quat b = axis_angle({0, 1, 0}, kPi / 2);
    const Vec3 v{0, 0, 1};
    EXPECT_TRUE(test::vec_near(rotate(a * b, v), rotate(a, rotate(b, v)), 1e-6f)) << "a * b";
    EXPECT_TRUE(test::vec_near(rotate(conjugate(a), rotate(a, v)), v, 1e-6f)) << "conjugate undoes";
}

TEST(MaxOf, EmptyGivesZeroAndNegativesAreCompared) {
    EXPECT_EQ(max_of({}), 0);
    const std::int32_t negatives[] = {-5, -2, -9};
    EXPECT_EQ(max_of(negatives), -2);
    const std::int32_t mixed[] = {3, 17, -1, 17, 4};
    EXPECT_EQ(max_of(mixed), 17);
}

}  // namespace
}  // namespace ga
