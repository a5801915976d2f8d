// The broadphase has bounds and a size; neither may change what is
// reported, only how fast.
#include "engine/physics_bullet/collision_world.hpp"
#include "test_shapes.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ga::physics {
namespace {

using namespace test;
using Entries = std::vector<TriggerEntry>;

// Each call fills a fresh vector, so the result holds what this one pass reported. The world
// remembers the overlaps it already knows, which is why a second call with nothing moved must come
// back empty.
Entries pass(CollisionWorld& world) {
    Entries entered;
    world.detect_entries(entered);
    return entered;
}

TEST(WorldLimits, GrowingPastTheExpectedCountKeepsKnownOverlaps) {
    WorldLimits limits;
    limits.expected_bodies = 4;
    CollisionWorld world(limits);
    const BodyId trigger = world.add(sphere(0.5f), at(0, 0, 0), true, false);
    const BodyId first = world.add(box(), at(0.8f, 0, 0), false, true);
    ASSERT_EQ(pass(world), (Entries{{trigger, first}}));

    // The order matters, as whole vectors are compared: the ids are listed in the order the bodies
    // were added.
    Entries expected;
    for (int i = 0; i < 100; ++i) {
        // Ten bodies (i = 0, 10, ... 90) land at x = -0.8 on the trigger; the rest line up from x
        // = 7 to x = 203, far out of its reach.
        const bool near = i % 10 == 0;
        const float x = near ? -0.8f : 5.0f + 2.0f * static_cast<float>(i);
        const BodyId id = world.add(box(), at(x, 0, 0), false, i % 2 == 0);
        if (near) expected.push_back({trigger, id});
    }
    // The first overlap lasted through every rebuild: no second entry.
    EXPECT_EQ(pass(world), expected);
    // The ten new overlaps plus the first one: 11 are known, though the last pass reported only
    // ten.
    EXPECT_EQ(world.overlap_count(), expected.size() + 1);
    EXPECT_EQ(pass(world), Entries{});
}

TEST(WorldLimits, DisablingAndEnablingBeyondTheExpectedCount) {
    WorldLimits limits;
    limits.expected_bodies = 16;
    CollisionWorld world(limits);
    const BodyId trigger = world.add(sphere(0.5f), at(0, 0, 0), true, false);
    std::vector<BodyId> others;
    // Centres 0.3 apart against radii adding up to 0.6, so all 40 overlap the trigger.
    for (int i = 0; i < 40; ++i) others.push_back(world.add(sphere(0.1f), at(0.3f, 0, 0), false, false));
    EXPECT_EQ(pass(world).size(), 40u);
    for (int round = 0; round < 3; ++round) {
        // Disabling must end the overlaps and not merely hide them, or the pass after enabling
        // would find nothing new to report.
        for (const BodyId id : others) world.set_enabled(id, false);
        EXPECT_EQ(pass(world), Entries{});
        for (const BodyId id : others) world.set_enabled(id, true);
        EXPECT_EQ(pass(world).size(), 40u);
    }
    // The 40 others stay enabled here; taking away the trigger alone must clear every pair.
    world.set_enabled(trigger, false);
    EXPECT_EQ(pass(world), Entries{});
    EXPECT_EQ(world.overlap_count(), 0u);
}

TEST(WorldLimits, BodiesOutsideTheBoundsAreStillTestedExactly) {
    WorldLimits limits;
    limits.min = {-10, -10, -10};
    limits.max = {10, 10, 10};
    CollisionWorld world(limits);
    // Both pairs are squeezed onto the same bound far outside the box.
    const BodyId touching = world.add(sphere(0.5f), at(50, 0, 0), true, false);
    // 0.9 apart with radii adding up to 1.0, so this pair touches; the next one is 1.1 apart and
    // does not.
    const BodyId touched = world.add(sphere(0.5f), at(50.9f, 0, 0), false, false);
    world.add(sphere(0.5f), at(60, 0, 0), true, false);
    world.add(sphere(0.5f), at(61.1f, 0, 0), false, false);
    EXPECT_EQ(pass(world), (Entries{{touching, touched}}));
    // The pass after this move has to see the pair apart, otherwise the return below would count
    // as the same overlap going on.
    world.set_pose(touched, at(52, 0, 0));
    EXPECT_EQ(pass(world), Entries{});
    // Off by 0.5 on two axes, a distance of about 0.71 and so touching again.
    world.set_pose(touched, at(50.5f, 0.5f, 0));
    EXPECT_EQ(pass(world), (Entries{{touching, touched}}));
}

}  // namespace
}  // namespace ga::physics
