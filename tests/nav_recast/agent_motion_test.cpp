// Agents walking: they arrive, stay on the mesh, keep out of obstacles,
// respect their speed, and honour path_pending / stop / warp.
#include <algorithm>
#include <cmath>

#include "nav_fixtures.hpp"

namespace ga::nav::test {
namespace {

// Sends single agents across baked arenas and samples them frame by frame, checking the route as
// well as the end point. The usual order is bake, add, set_destination, then `run` with a callback
// that counts bad frames or records a maximum, with the verdict given after the run. Other tests
// look at the moments in between: a request is pending until the next update, while a stop or warp
// takes effect at once and drops the path. The footprint check here is strict, so an agent exactly
// on the box's border counts as outside.
bool inside_box_footprint(const ga::Vec3& p) { return std::fabs(p.x) < kBoxHalf && std::fabs(p.z) < kBoxHalf; }

struct Walk {
    const char* name;
    ga::Vec3 from;
    ga::Vec3 to;
};
// GoogleTest finds this by argument lookup and prints the case name. Without it a failing case
// would be shown as the raw bytes of the struct.
void PrintTo(const Walk& c, std::ostream* os) { *os << c.name; }

class WalksAroundTheBox : public NavWorldTest,
                          public ::testing::WithParamInterface<std::tuple<Walk, RegionPartition>> {};

TEST_P(WalksAroundTheBox, ArrivesStaysOnTheMeshAndStops) {
    const Walk& walk = std::get<0>(GetParam());
    // The same routes are walked under each way of splitting the floor into regions, since the
    // split changes the polygons a path runs through but must not change where the agent may go.
    bake(floor_with_box(), with_partition(std::get<1>(GetParam())));
    const AgentId id = world.add_agent(walk.from, {});
    ASSERT_TRUE(world.set_destination(id, walk.to));

    // Counted over the whole run and judged once afterwards, so a bad route gives one number and
    // not a failure for each frame.
    int frames_off_mesh = 0;
    int frames_in_box = 0;
    run(10.0f, [&] {
        const ga::Vec3 p = world.position(id);
        frames_off_mesh += on_mesh(p) ? 0 : 1;
        frames_in_box += inside_box_footprint(p) ? 1 : 0;
        return true;
    });
    EXPECT_EQ(frames_off_mesh, 0);
    EXPECT_EQ(frames_in_box, 0);
    EXPECT_LE(ga::distance(world.position(id), walk.to), 0.1f);

    // Arrived means at rest: no orbiting, no creeping.
    const ga::Vec3 arrived = world.position(id);
    // Runs on after arrival. A drift limit of 0.02 is tighter than the 0.1 allowed for arriving,
    // so slow circling inside the arrival range would still be caught.
    run(2.0f);
    EXPECT_LE(ga::distance(world.position(id), arrived), 0.02f);
    EXPECT_LE(ga::length(world.velocity(id)), 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Routes, WalksAroundTheBox,
    ::testing::Combine(::testing::Values(Walk{"straight_through", {-6.0f, 0.0f, 0.0f}, {6.0f, 0.0f, 0.0f}},
                                         Walk{"diagonal", {-6.0f, 0.0f, -6.0f}, {6.0f, 0.0f, 6.0f}},
                                         Walk{"along_the_side", {-5.0f, 0.0f, 2.6f}, {5.0f, 0.0f, 2.6f}},
                                         Walk{"to_an_edge", {0.0f, 0.0f, -8.0f}, {0.0f, 0.0f, 9.5f}}),
                       kBothPartitions),
    CaseAndPartitionName{});

TEST_F(NavWorldTest, UnreachableDestinationKeepsTheAgentOnItsFloor) {
    bake(two_floors());
    const AgentId id = world.add_agent({-8.0f, 0.0f, 0.0f}, {});
    // Accepted although no route exists: the target lies on a floor of its own, and reachability
    // is not known until the path is searched. Callers learn of it from `path_partial`, not from
    // this result.
    ASSERT_TRUE(world.set_destination(id, {8.0f, 0.0f, 0.0f}));
    int frames_off_mesh = 0;
    run(6.0f, [&] {
        frames_off_mesh += on_mesh(world.position(id)) ? 0 : 1;
        return true;
    });
    EXPECT_EQ(frames_off_mesh, 0);
    const ga::Vec3 p = world.position(id);
    // The two bounds work as a pair: x below -2 means it did not cross the gap, x above -3 means
    // it did walk up to the near side instead of staying at -8.
    EXPECT_LT(p.x, -2.0f);
    EXPECT_GT(p.x, -3.0f);  // it got as close as its floor allows
    EXPECT_TRUE(world.has_path(id));
    EXPECT_TRUE(world.path_partial(id));
}

TEST_F(NavWorldTest, PathIsPendingUntilTheNextUpdate) {
    bake(floor_with_box());
    const AgentId id = world.add_agent({-6.0f, 0.0f, 0.0f}, {});
    EXPECT_FALSE(world.path_pending(id));
    EXPECT_FALSE(world.has_path(id));

    // The request is recorded here and answered in the next update. In between, `has_path` is
    // still false, so code that waits for a route has to test `path_pending` first or it will take
    // waiting for failure.
    ASSERT_TRUE(world.set_destination(id, {6.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(world.path_pending(id));
    EXPECT_FALSE(world.has_path(id));

    world.update(kFrame);
    EXPECT_FALSE(world.path_pending(id));
    EXPECT_TRUE(world.has_path(id));
    // The straight line runs through the box, yet the path is complete: a detour is not a partial
    // path.
    EXPECT_FALSE(world.path_partial(id));
}

TEST_F(NavWorldTest, WarpTeleportsKeepsParamsAndDropsThePath) {
    bake(flat_floor());
    AgentParams slow;
    slow.max_speed = 1.0f;
    const AgentId id = world.add_agent({-5.0f, 0.0f, 0.0f}, slow);
    ASSERT_TRUE(world.set_destination(id, {5.0f, 0.0f, 0.0f}));
    run(1.0f);

    // The target is given 0.4 above the floor and is projected down, so the agent lands at height
    // 0.
    world.warp(id, {3.0f, 0.4f, 7.0f});
    EXPECT_LE(ga::distance(world.position(id), {3.0f, 0.0f, 7.0f}), kSurfaceTolerance);
    // Exactly zero and without an update in between, so the speed built up in the first walk is
    // not carried to the new place.
    EXPECT_EQ(ga::length(world.velocity(id)), 0.0f);
    EXPECT_FALSE(world.has_path(id));
    EXPECT_FALSE(world.path_pending(id));

    run(1.0f);  // nowhere to go: it stays
    EXPECT_LE(ga::distance(world.position(id), {3.0f, 0.0f, 7.0f}), kSurfaceTolerance);

    ASSERT_TRUE(world.set_destination(id, {-5.0f, 0.0f, 7.0f}));
    float top_speed = 0.0f;
    run(2.0f, [&] {
        top_speed = std::max(top_speed, ga::length(world.velocity(id)));
        return true;
    });
    // The lower bound proves that it walked. The upper one shows that the limit of 1.0 outlived
    // the warp, since an agent with default parameters goes faster than that, as the stop test
    // below requires.
    EXPECT_GT(top_speed, 0.9f);
    EXPECT_LE(top_speed, slow.max_speed + 1e-3f);
}

TEST_F(NavWorldTest, WarpIntoAnObstacleLandsOnItsEdge) {
    bake(floor_with_box());
    const AgentId id = world.add_agent({-6.0f, 0.0f, 0.0f}, {});
    // A point 0.3 inside the box's +x side, where there is no mesh. The agent has to be placed on
    // the nearest walkable spot instead.
    world.warp(id, {kBoxHalf - 0.3f, 0.0f, 0.0f});
    EXPECT_FALSE(inside_box_footprint(world.position(id)));
    EXPECT_TRUE(on_mesh(world.position(id)));
}

TEST_F(NavWorldTest, StopHaltsAtOnce) {
    bake(flat_floor());
    const AgentId id = world.add_agent({-5.0f, 0.0f, 0.0f}, {});
    ASSERT_TRUE(world.set_destination(id, {5.0f, 0.0f, 0.0f}));
    run(1.0f);
    // Makes sure there is speed to lose; a stop on an agent at rest would prove nothing.
    ASSERT_GT(ga::length(world.velocity(id)), 1.0f);

    world.stop(id);
    EXPECT_EQ(ga::length(world.velocity(id)), 0.0f);
    EXPECT_FALSE(world.has_path(id));
    const ga::Vec3 stopped = world.position(id);
    run(1.0f);
    // Compared exactly: once stopped, a whole run of updates may not shift the agent even by a
    // rounding error.
    EXPECT_EQ(world.position(id), stopped);
}

// Up a ramp onto a raised platform and back down: the agent keeps to the
// surface all the way, sloped parts included (flat floors take their height
// from a table, everything else from the detail mesh).
TEST_F(NavWorldTest, FollowsTheSurfaceUpARampAndBack) {
    bake(ramp_to_a_platform());
    const AgentId id = world.add_agent({-6.0f, 0.0f, 0.0f}, {});
    const ga::Vec3 top{8.0f, 1.0f, 0.0f};
    ASSERT_TRUE(world.set_destination(id, top));
    int frames_off_surface = 0;
    float highest = 0.0f;
    // Captures by reference and serves both legs, so the off-surface count covers the climb and
    // the descent together.
    auto watch = [&] {
        const ga::Vec3 p = world.position(id);
        frames_off_surface += on_mesh(p) ? 0 : 1;
        highest = std::max(highest, p.y);
        return true;
    };
    run(6.0f, watch);
    EXPECT_LE(ga::distance(world.position(id), top), 0.1f);
    // The platform is at height 1, and the maximum is kept because the agent's own height returns
    // to 0 on the way back.
    EXPECT_GT(highest, 0.9f);
    ASSERT_TRUE(world.set_destination(id, {-6.0f, 0.0f, 0.0f}));
    run(6.0f, watch);
    EXPECT_LE(ga::distance(world.position(id), {-6.0f, 0.0f, 0.0f}), 0.1f);
    EXPECT_EQ(frames_off_surface, 0);
}

class KeepsToMaxSpeed : public NavWorldTest, public ::testing::WithParamInterface<float> {};

TEST_P(KeepsToMaxSpeed, NeverFasterThanAllowed) {
    bake(flat_floor());
    AgentParams params;
    params.max_speed = GetParam();
    const AgentId id = world.add_agent({-8.0f, 0.0f, -8.0f}, params);
    // The diagonal is about 22.6 long, and even at speed 6 a run of 3 covers at most 18, so no
    // case arrives and slows down before the run ends.
    ASSERT_TRUE(world.set_destination(id, {8.0f, 0.0f, 8.0f}));
    float top_speed = 0.0f;
    ga::Vec3 last = world.position(id);
    float top_step = 0.0f;
    run(3.0f, [&] {
        top_speed = std::max(top_speed, ga::length(world.velocity(id)));
        // Checks the distance really covered beside the reported velocity, since a position
        // correction could move the agent further than its velocity says. At speed 2 one frame may
        // cover 2 * kFrame plus a small tolerance.
        top_step = std::max(top_step, ga::distance(world.position(id), last));
        last = world.position(id);
        return true;
    });
    EXPECT_LE(top_speed, params.max_speed + 1e-3f);
    EXPECT_LE(top_step, params.max_speed * kFrame + 1e-4f);
    // Keeps the limits above from passing with an agent that barely moves: at 6 it has to reach at
    // least 5.7.
    EXPECT_GE(top_speed, params.max_speed * 0.95f);
}

INSTANTIATE_TEST_SUITE_P(Speeds, KeepsToMaxSpeed, ::testing::Values(0.5f, 2.0f, 6.0f));

TEST_F(NavWorldTest, SetParamsChangesSpeedMidWalk) {
    bake(flat_floor());
    const AgentId id = world.add_agent({-8.0f, 0.0f, 0.0f}, {});
    ASSERT_TRUE(world.set_destination(id, {8.0f, 0.0f, 0.0f}));
    run(1.0f);
    AgentParams slow;
    slow.max_speed = 0.5f;
    // Applied to an agent already above the new limit. It has to slow down to 0.5 and keep its
    // path, so a caller can change speed without asking for the destination again.
    world.set_params(id, slow);
    run(1.0f);
    EXPECT_LE(ga::length(world.velocity(id)), 0.5f + 1e-3f);
    EXPECT_TRUE(world.has_path(id));
}

}  // namespace
}  // namespace ga::nav::test
