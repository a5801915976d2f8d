// Whether two colliders touch is decided by their exact shapes, never by
// their bounding boxes: a trigger must not fire on a box it merely comes
// close to. Every case is checked both ways round (Bullet picks a different
// algorithm per shape order) and both through the one-off query and through
// a detection pass with either body as the trigger.
#include "engine/physics_bullet/collision_world.hpp"
#include "support/case_name.hpp"
#include "test_shapes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ga::physics {
namespace {

using namespace test;

struct PairCase {
    std::string name;
    Shape a;
    Pose pose_a;
    Shape b;
    Pose pose_b;
    bool touching;
};

void PrintTo(const PairCase& c, std::ostream* os) { *os << c.name; }

class ShapePairTest : public ::testing::TestWithParam<PairCase> {};

TEST_P(ShapePairTest, OverlapQueryIsSymmetricAndExact) {
    const PairCase& c = GetParam();
    CollisionWorld world;
    const BodyId a = world.add(c.a, c.pose_a, false, false);
    const BodyId b = world.add(c.b, c.pose_b, false, false);
    EXPECT_EQ(world.overlapping(a, b), c.touching);
    EXPECT_EQ(world.overlapping(b, a), c.touching);
}

TEST_P(ShapePairTest, DetectionPassAgreesWithEitherBodyAsTrigger) {
    const PairCase& c = GetParam();
    for (const bool a_is_trigger : {true, false}) {
        SCOPED_TRACE(a_is_trigger ? "a is the trigger" : "b is the trigger");
        CollisionWorld world;
        const BodyId a = world.add(c.a, c.pose_a, a_is_trigger, false);
        const BodyId b = world.add(c.b, c.pose_b, !a_is_trigger, false);
        std::vector<TriggerEntry> entered;
        world.detect_entries(entered);
        std::vector<TriggerEntry> expected;
        if (c.touching) expected.push_back(a_is_trigger ? TriggerEntry{a, b} : TriggerEntry{b, a});
        EXPECT_EQ(entered, expected);
    }
}

// Boxes are unit cubes at the origin unless a case says otherwise. Near
// cases keep a 5 cm gap or overlap so that no case rests on rounding.
const PairCase kPairCases[] = {
    {"BoxBoxFacesOverlap", box(), at(0, 0, 0), box(), at(0.95f, 0, 0), true},
    {"BoxBoxFacesApart", box(), at(0, 0, 0), box(), at(1.05f, 0, 0), false},
    // The rotated box's bounding box reaches into the cube, its faces do not.
    {"BoxBoxRotatedBoundsOnly", box(), at(0, 0, 0), box(), rotated(at(1.1f, 1.1f, 0), {0, 0, 45}), false},
    {"BoxBoxRotatedCornerIn", box(), at(0, 0, 0), box(), rotated(at(1.15f, 0, 0), {0, 0, 45}), true},
    {"SphereSphereOverlap", sphere(0.5f), at(0, 0, 0), sphere(0.25f), at(0, 0.7f, 0), true},
    {"SphereSphereApart", sphere(0.5f), at(0, 0, 0), sphere(0.25f), at(0, 0.8f, 0), false},
    {"SphereBoxFace", sphere(0.25f), at(0, 0.7f, 0), box(), at(0, 0, 0), true},
    {"SphereBoxCornerTouch", sphere(0.5f), at(0.75f, 0.75f, 0.75f), box(), at(0, 0, 0), true},
    {"SphereBoxCornerBoundsOnly", sphere(0.5f), at(0.8f, 0.8f, 0.8f), box(), at(0, 0, 0), false},
    {"SphereInsideBox", sphere(0.1f), at(0.1f, 0, 0), box(), at(0, 0, 0), true},
    // Turned 45 degrees about z, the cube's faces lie 0.5 from its centre
    // along the diagonals, its bounding box reaches 0.71.
    {"SphereOnTurnedBoxFace", sphere(0.25f), at(0.5f, 0.5f, 0), box(), rotated(at(0, 0, 0), {0, 0, 45}), true},
    {"SphereNearTurnedBoxBoundsOnly", sphere(0.25f), at(0.6f, 0.6f, 0), box(), rotated(at(0, 0, 0), {0, 0, 45}), false},
    {"SphereAtTurnedBoxCorner", sphere(0.25f), at(0.9f, 0, 0), box(), rotated(at(0, 0, 0), {0, 0, 45}), true},
    {"CapsuleCapsuleSideBySide", capsule(0.3f, 1), at(0, 0, 0), capsule(0.3f, 1), at(0.55f, 0, 0), true},
    {"CapsuleCapsuleApart", capsule(0.3f, 1), at(0, 0, 0), capsule(0.3f, 1), at(0.65f, 0, 0), false},
    {"CapsuleCapTouchesSphere", capsule(0.3f, 1), at(0, 0, 0), sphere(0.25f), at(0.3f, 0.6f, 0), true},
    {"CapsuleCapBoundsOnly", capsule(0.3f, 1), at(0, 0, 0), sphere(0.25f), at(0.35f, 0.7f, 0), false},
    {"CapsuleAlongZCapTouches", capsule(0.3f, 2, 2), at(0, 0, 0), sphere(0.25f), at(0, 0, 1.2f), true},
    {"CapsuleAlongZCapApart", capsule(0.3f, 2, 2), at(0, 0, 0), sphere(0.25f), at(0, 0, 1.3f), false},
    {"CapsuleStandingOnBox", capsule(0.3f, 2), at(0, 1.45f, 0), box(), at(0, 0, 0), true},
    // Lying down, the same capsule is only 0.6 m tall.
    {"CapsuleLyingAboveBox", capsule(0.3f, 2), rotated(at(0, 0.85f, 0), {0, 0, 90}), box(), at(0, 0, 0), false},
    {"CapsuleLyingOnBox", capsule(0.3f, 2), rotated(at(0, 0.75f, 0), {0, 0, 90}), box(), at(0, 0, 0), true},
    {"CapsuleNearBoxEdgeBoundsOnly", capsule(0.3f, 1), at(0.75f, 0, 0.75f), box(), at(0, 0, 0), false},
    {"CapsuleNearBoxEdgeTouch", capsule(0.3f, 1), at(0.7f, 0, 0.7f), box(), at(0, 0, 0), true},
    // Cones: radius 0.5, height 1, apex up at y = 0.5, base at y = -0.5.
    {"ConeApexTouchesSphere", cone(0.5f, 1), at(0, 0, 0), sphere(0.25f), at(0, 0.7f, 0), true},
    {"ConeApexBelowSphere", cone(0.5f, 1), at(0, 0, 0), sphere(0.25f), at(0, 0.8f, 0), false},
    {"ConeSideTouchesSphere", cone(0.5f, 1), at(0, 0, 0), sphere(0.25f), at(0.5f, 0, 0), true},
    {"ConeSideBoundsOnly", cone(0.5f, 1), at(0, 0, 0), sphere(0.25f), at(0.6f, 0.2f, 0), false},
    {"ConeApexIntoBox", cone(0.5f, 1), at(0, 0, 0), box(), at(0, 0.95f, 0), true},
    {"ConeApexUnderBox", cone(0.5f, 1), at(0, 0, 0), box(), at(0, 1.05f, 0), false},
    {"ConeBesideBoxBoundsOnly", cone(0.5f, 1), at(0, 0, 0), box(), at(0.9f, 0.6f, 0), false},
    {"ConeApexIntoCapsule", cone(0.5f, 1), at(0, 0, 0), capsule(0.3f, 1), at(0, 0.95f, 0), true},
    {"ConeApexUnderCapsule", cone(0.5f, 1), at(0, 0, 0), capsule(0.3f, 1), at(0, 1.05f, 0), false},
    {"ConeConeBasesOverlap", cone(0.5f, 1), at(0, 0, 0), cone(0.5f, 1), rotated(at(0, -0.95f, 0), {180, 0, 0}), true},
    {"ConeConeBasesApart", cone(0.5f, 1), at(0, 0, 0), cone(0.5f, 1), rotated(at(0, -1.05f, 0), {180, 0, 0}), false},
    {"ConeAlongXApex", cone(0.5f, 1, 0), at(0, 0, 0), sphere(0.25f), at(0.7f, 0, 0), true},
    {"ConeAlongXBase", cone(0.5f, 1, 0), at(0, 0, 0), sphere(0.25f), at(-0.7f, 0, 0), true},
    {"ConeAlongXBehindBase", cone(0.5f, 1, 0), at(0, 0, 0), sphere(0.25f), at(-0.8f, 0, 0), false},
    // Scale: boxes stretch per axis, round shapes take the largest axis.
    {"BoxStretchedReachesSphere", box(), scaled(at(0, 0, 0), {2, 1, 1}), sphere(0.25f), at(1.2f, 0, 0), true},
    {"BoxStretchedOtherAxis", box(), scaled(at(0, 0, 0), {1, 2, 1}), sphere(0.25f), at(1.2f, 0, 0), false},
    {"SphereScaledByLargestAxis", sphere(0.5f), scaled(at(0, 0, 0), {1, 3, 1}), sphere(0.25f), at(1.7f, 0, 0), true},
    {"SphereScaledStillApart", sphere(0.5f), scaled(at(0, 0, 0), {1, 3, 1}), sphere(0.25f), at(1.8f, 0, 0), false},
    {"CapsuleScaledAcrossAxis", capsule(0.3f, 1), scaled(at(0, 0, 0), {1, 1, 2}), sphere(0.25f), at(0.8f, 0, 0), true},
    {"CapsuleScaledAlongAxis", capsule(0.3f, 1), scaled(at(0, 0, 0), {1, 2, 1}), sphere(0.25f), at(0, 1.2f, 0), true},
    {"NegativeScaleActsAsPositive", box(), scaled(at(0, 0, 0), {-2, 1, 1}), sphere(0.25f), at(1.2f, 0, 0), true},
    // The centre offset is scaled, then rotated with the body: half turn
    // about y takes (2, 0, 0) to (-2, 0, 0), the box spans x in [-3, -1].
    {"OffsetScaledAndRotatedTouch", offset(box(), {1, 0, 0}), rotated(scaled(at(0, 0, 0), {2, 2, 2}), {0, 180, 0}),
     sphere(0.25f), at(-3.2f, 0, 0), true},
    {"OffsetScaledAndRotatedApart", offset(box(), {1, 0, 0}), rotated(scaled(at(0, 0, 0), {2, 2, 2}), {0, 180, 0}),
     sphere(0.25f), at(-3.3f, 0, 0), false},
    {"OffsetNotLeftUnrotated", offset(box(), {1, 0, 0}), rotated(scaled(at(0, 0, 0), {2, 2, 2}), {0, 180, 0}),
     sphere(0.25f), at(1.2f, 0, 0), false},
};

INSTANTIATE_TEST_SUITE_P(Shapes, ShapePairTest, ::testing::ValuesIn(kPairCases), ga::test::CaseName{});

TEST(OverlapQuery, FalseForDisabledUnknownOrSameBody) {
    CollisionWorld world;
    const BodyId a = world.add(sphere(0.5f), at(0, 0, 0), true, false);
    const BodyId b = world.add(sphere(0.5f), at(0.5f, 0, 0), false, false);
    ASSERT_TRUE(world.overlapping(a, b));
    EXPECT_FALSE(world.overlapping(a, a));
    EXPECT_FALSE(world.overlapping(a, 999));
    EXPECT_FALSE(world.overlapping(kNoBody, b));
    world.set_enabled(b, false);
    EXPECT_FALSE(world.overlapping(a, b));
    world.set_enabled(b, true);
    EXPECT_TRUE(world.overlapping(a, b));
    world.remove(a);
    EXPECT_FALSE(world.overlapping(a, b));
}

}  // namespace
}  // namespace ga::physics
