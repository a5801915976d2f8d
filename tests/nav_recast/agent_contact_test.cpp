// Characters must be able to reach each other to grab: two agents driven
// into each other end up touching, not held apart by steering, and the
// crowd's collision handling keeps them from passing through each other.
#include <algorithm>

#include "nav_fixtures.hpp"

namespace ga::nav::test {
namespace {

constexpr float kContactMargin = 0.05f;
constexpr float kMostOverlap = 0.15f;  // fraction of the radius sum they may sink into each other

struct Pair {
    const char* name;
    float radius_a;
    float radius_b;
    bool both_chase;  // false: b stands still, only a walks into it
};
void PrintTo(const Pair& c, std::ostream* os) { *os << c.name; }

class DrivenIntoEachOther : public NavWorldTest, public ::testing::WithParamInterface<Pair> {};

TEST_P(DrivenIntoEachOther, TouchWithoutOverlapping) {
    const Pair& pair = GetParam();
    bake(flat_floor());
    AgentParams pa, pb;
    pa.radius = pair.radius_a;
    pb.radius = pair.radius_b;
    const AgentId a = world.add_agent({-4.0f, 0.0f, 0.3f}, pa);
    const AgentId b = world.add_agent({4.0f, 0.0f, -0.3f}, pb);
    const float touching = pair.radius_a + pair.radius_b;

    float closest = 1e9f;
    run(6.0f, [&] {
        world.set_destination(a, world.position(b));
        if (pair.both_chase) {
            world.set_destination(b, world.position(a));
        }
        closest = std::min(closest, ga::distance(world.position(a), world.position(b)));
        return true;
    });
    const float final_distance = ga::distance(world.position(a), world.position(b));
    EXPECT_LE(final_distance, touching + kContactMargin);
    EXPECT_GE(closest, touching * (1.0f - kMostOverlap));
    EXPECT_TRUE(on_mesh(world.position(a)));
    EXPECT_TRUE(on_mesh(world.position(b)));
}

INSTANTIATE_TEST_SUITE_P(Radii, DrivenIntoEachOther,
                         ::testing::Values(Pair{"game_size_both_chase", 0.3f, 0.3f, true},
                                           Pair{"game_size_one_chases", 0.3f, 0.3f, false},
                                           Pair{"unequal", 0.25f, 0.5f, true}, Pair{"small", 0.15f, 0.2f, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Both sent to the same spot: they meet there side by side.
TEST_F(NavWorldTest, AgentsSentToOneSpotEndUpTouching) {
    bake(flat_floor());
    const AgentId a = world.add_agent({-5.0f, 0.0f, 0.0f}, {});
    const AgentId b = world.add_agent({5.0f, 0.0f, 0.0f}, {});
    ASSERT_TRUE(world.set_destination(a, {0.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(world.set_destination(b, {0.0f, 0.0f, 0.0f}));
    run(6.0f);
    const float d = ga::distance(world.position(a), world.position(b));
    EXPECT_LE(d, 0.6f + kContactMargin);
    EXPECT_GE(d, 0.6f * (1.0f - kMostOverlap));
}

// A character put onto another by code (a pull) stays exactly where it was
// put through the next update, and the one it overlaps is not pushed; the
// update after, it is back in the crowd and the two part as any two would.
TEST_F(NavWorldTest, AHeldAgentIsNeitherMovedNorPushesAnyone) {
    bake(flat_floor());
    const AgentId standing = world.add_agent({0.0f, 0.0f, 0.0f}, {});
    const AgentId pulled = world.add_agent({3.0f, 0.0f, 0.0f}, {});
    const AgentId walker = world.add_agent({-5.0f, 0.0f, 3.0f}, {});
    ASSERT_TRUE(world.set_destination(pulled, {6.0f, 0.0f, 0.0f}));
    ASSERT_TRUE(world.set_destination(walker, {5.0f, 0.0f, 3.0f}));
    run(0.5f);
    const ga::Vec3 stood = world.position(standing);
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        // Drawn a little nearer every frame, off the mesh surface a little.
        const ga::Vec3 put = stood + ga::Vec3{0.5f - 0.05f * static_cast<float>(k), 0.02f, 0.0f};
        world.hold(pulled, put);
        EXPECT_FALSE(world.path_pending(pulled)) << "a hold drops the walk";
        const ga::Vec3 walker_before = world.position(walker);
        world.update(kFrame);
        EXPECT_EQ(world.position(pulled), put);
        EXPECT_EQ(world.velocity(pulled), ga::Vec3{});
        EXPECT_EQ(world.position(standing), stood);
        EXPECT_GT(ga::distance(world.position(walker), walker_before), 0.0f) << "the rest of the crowd goes on";
    }
    // Let go, it rejoins on the mesh and the overlap is resolved as usual.
    run(1.0f);
    EXPECT_TRUE(on_mesh(world.position(pulled)));
    EXPECT_GE(ga::distance(world.position(pulled), world.position(standing)), 0.6f * (1.0f - kMostOverlap));
}

TEST_F(NavWorldTest, AWalkAskedForWhileHeldStartsOnRejoining) {
    bake(flat_floor());
    const AgentId id = world.add_agent({0.0f, 0.0f, 0.0f}, {});
    world.hold(id, {1.0f, 0.0f, 1.0f});
    ASSERT_TRUE(world.set_destination(id, {6.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(world.path_pending(id));
    world.update(kFrame);  // the hold's own update: it stays
    EXPECT_EQ(world.position(id), (ga::Vec3{1.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(world.path_pending(id));
    run(4.0f);
    EXPECT_LE(ga::distance(world.position(id), {6.0f, 0.0f, 1.0f}), 0.1f);

    // A warp or a stop cancels a walk asked for while held.
    world.hold(id, {0.0f, 0.0f, 0.0f});
    ASSERT_TRUE(world.set_destination(id, {-6.0f, 0.0f, 0.0f}));
    world.stop(id);
    EXPECT_FALSE(world.path_pending(id));
    run(1.0f);
    EXPECT_LE(ga::distance(world.position(id), {0.0f, 0.0f, 0.0f}), kSurfaceTolerance);
}

}  // namespace
}  // namespace ga::nav::test
