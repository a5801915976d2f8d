// lerp and slerp: endpoints exact, t clamped, slerp along the short arc at
// constant speed.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/maths.hpp"

namespace ga {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// The expected value is for a lerp from 2 to 6, that is 2 + 4t with t held to 0..1: t = 0.25 gives
// 3, and t = 10 gives 6 rather than 42.
struct LerpCase {
    float t;
    float expected;
};

class LerpClamps : public ::testing::TestWithParam<LerpCase> {};

TEST_P(LerpClamps, ScalarAndVector) {
    const LerpCase& c = GetParam();
    EXPECT_FLOAT_EQ(lerp(2.0f, 6.0f, c.t), c.expected);
    // The y ends are the x ends negated, so one expected value serves both axes, and z has equal
    // ends and must stay at 0.
    const Vec3 v = lerp(Vec3{2, -2, 0}, Vec3{6, -6, 0}, c.t);
    EXPECT_FLOAT_EQ(v.x, c.expected);
    EXPECT_FLOAT_EQ(v.y, -c.expected);
    EXPECT_FLOAT_EQ(v.z, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(T, LerpClamps,
                         ::testing::Values(LerpCase{-10.0f, 2.0f}, LerpCase{-0.001f, 2.0f}, LerpCase{0.0f, 2.0f},
                                           LerpCase{0.25f, 3.0f}, LerpCase{0.5f, 4.0f}, LerpCase{1.0f, 6.0f},
                                           LerpCase{1.001f, 6.0f}, LerpCase{10.0f, 6.0f}));

TEST(Clamp01, KeepsTheUnitInterval) {
    EXPECT_EQ(clamp01(-1.0f), 0.0f);
    EXPECT_EQ(clamp01(0.3f), 0.3f);
    EXPECT_EQ(clamp01(2.0f), 1.0f);
}

// Two quaternions are the same rotation when they are equal up to sign.
float rotation_gap(const Quat& a, const Quat& b) {
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // and fabs makes q and -q count as equal. A gap of 1e-6 is therefore an angle of about 0.16
    // degrees.
    return 1.0f - std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
}

Quat about_y(float degrees) { return axis_angle({0, 1, 0}, degrees * kPi / 180.0f); }

TEST(Slerp, EndpointsAndClampedT) {
    const Quat a = about_y(10.0f);
    const Quat b = axis_angle(normalized(Vec3{1, 2, 3}), 2.0f);
    for (float t : {0.0f, -1.0f}) EXPECT_LT(rotation_gap(slerp(a, b, t), a), 1e-6f) << t;
    for (float t : {1.0f, 5.0f}) EXPECT_LT(rotation_gap(slerp(a, b, t), b), 1e-6f) << t;
}

TEST(Slerp, MovesAtConstantAngularSpeed) {
    const Quat a = Quat::identity();
    const Quat b = about_y(120.0f);
    // The quarter points matter most: blending the components and normalising also gives 60
    // degrees at t = 0.5, but about 27.8 instead of 30 at t = 0.25.
    for (float t : {0.25f, 0.5f, 0.75f}) {
        EXPECT_LT(rotation_gap(slerp(a, b, t), about_y(120.0f * t)), 1e-6f) << t;
    }
}

TEST(Slerp, TakesTheShorterArc) {
    const Quat a = Quat::identity();
    const Quat b = about_y(90.0f);
    const Quat b_negated{-b.x, -b.y, -b.z, -b.w};  // the same rotation from the other hemisphere
    // The dot product of a and b_negated is about -0.707. Without a sign flip the path would run
    // 270 degrees the other way, with its middle at -135 degrees instead of 45.
    const Quat mid = slerp(a, b_negated, 0.5f);
    EXPECT_LT(rotation_gap(mid, about_y(45.0f)), 1e-6f) << "went the long way round";
    const Vec3 fwd = rotate(mid, {0, 0, 1});
    EXPECT_NEAR(fwd.x, std::sin(kPi / 4), 1e-5f);
    EXPECT_NEAR(fwd.z, std::cos(kPi / 4), 1e-5f);
}

TEST(Slerp, NearlyEqualRotationsStayUnitAndBetween) {
    const Quat a = about_y(30.0f);
    // At 0.01 degrees apart the cosine between the two is within float rounding of 1, so weights
    // divided by the sine of that angle would be dividing by almost nothing.
    const Quat b = about_y(30.01f);
    const Quat mid = slerp(a, b, 0.5f);
    EXPECT_NEAR(mid.x * mid.x + mid.y * mid.y + mid.z * mid.z + mid.w * mid.w, 1.0f, 1e-6f);
    EXPECT_LT(rotation_gap(mid, about_y(30.005f)), 1e-6f);
}

}  // namespace
}  // namespace ga
