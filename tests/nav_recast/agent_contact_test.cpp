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
                                           Pair{"unequal", 0.25f, 0.5f, true},
                                           Pair{"small", 0.15f, 0.2f, true}),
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

}  // namespace
}  // namespace ga::nav::test
