// Agent bookkeeping: ids, the agent limit, agents without a mesh, agents
// across re-bakes, and two worlds running side by side identically.
#include <cmath>

#include "nav_fixtures.hpp"

namespace ga::nav::test {
namespace {

// Drives a NavWorld through its public calls and checks what an agent's id, position and
// destination do when the agent is removed, the mesh is missing or replaced, or the world itself
// is moved. The fixture tests share one `world` and follow the same path: bake, add agents, ask
// for destinations, step time with `update` or `run`, then read the state back. Requests are
// answered during an update, so a check for a pending path has to come before the next step. The
// last two tests own their worlds, since one compares two of them and the other moves one away.
TEST_F(NavWorldTest, IdsAreNeverReusedAndTheLimitHolds) {
    bake(flat_floor());
    std::vector<AgentId> ids;
    for (int i = 0; i < NavWorld::kMaxAgents; ++i) {
        // Agents stand one unit apart from x = -8, so ids[4] spawns at -8 + 4 = -4. The check at
        // the end of the test relies on this spacing.
        ids.push_back(world.add_agent({-8.0f + static_cast<float>(i), 0.0f, 0.0f}, {}));
        ASSERT_NE(ids.back(), kInvalidAgent);
    }
    EXPECT_EQ(world.add_agent({0.0f, 0.0f, 5.0f}, {}), kInvalidAgent);

    world.remove_agent(ids[3]);
    EXPECT_EQ(world.agent_count(), NavWorld::kMaxAgents - 1);
    // Removal has to free capacity, so this add succeeds where the one just before it failed. The
    // new id must still differ from all the earlier ones, ids[3] included; otherwise a caller
    // holding the old id would steer a stranger.
    const AgentId again = world.add_agent({0.0f, 0.0f, 5.0f}, {});
    ASSERT_NE(again, kInvalidAgent);
    for (const AgentId id : ids) {
        EXPECT_NE(again, id);
    }
    // The removed id is dead, the others untouched.
    EXPECT_EQ(world.position(ids[3]), ga::Vec3{});
    // A removed id reads as a zero vector and refuses destinations. That gives callers a defined
    // answer without checking first whether the agent still exists.
    EXPECT_FALSE(world.set_destination(ids[3], {0.0f, 0.0f, 0.0f}));
    EXPECT_NEAR(world.position(ids[4]).x, -4.0f, 1e-4f);
}

TEST_F(NavWorldTest, UnknownIdsAreHarmless) {
    bake(flat_floor());
    // No agent is ever added here, so none of these ids was handed out by this world. Setters must
    // do nothing and getters must return false or zero, even with a mesh present.
    for (const AgentId id : {kInvalidAgent, 0, 99}) {
        world.remove_agent(id);
        world.set_params(id, {});
        world.stop(id);
        world.warp(id, {1.0f, 0.0f, 1.0f});
        world.hold(id, {1.0f, 0.0f, 1.0f});
        EXPECT_FALSE(world.set_destination(id, {1.0f, 0.0f, 1.0f}));
        EXPECT_FALSE(world.path_pending(id));
        EXPECT_FALSE(world.has_path(id));
        EXPECT_EQ(world.position(id), ga::Vec3{});
        EXPECT_EQ(world.velocity(id), ga::Vec3{});
    }
    EXPECT_EQ(world.agent_count(), 0);
}

// `state` bundles three readings into one call, and this keeps it from drifting away from the
// single getters. The agents cover the different sources of an answer: on the mesh with a walk, on
// it without one, off it, removed, and never issued.
TEST_F(NavWorldTest, StateReadsWhatTheSeparateCallsRead) {
    bake(floor_with_box());
    const AgentId walking = world.add_agent({-6.0f, 0.0f, 0.0f}, {});
    const AgentId standing = world.add_agent({6.0f, 0.0f, 6.0f}, {});
    const AgentId waiting = world.add_agent({50.0f, 0.0f, 0.0f}, {});  // off the mesh
    const AgentId removed = world.add_agent({0.0f, 0.0f, -6.0f}, {});
    world.remove_agent(removed);
    ASSERT_TRUE(world.set_destination(walking, {6.0f, 0.0f, 0.0f}));
    const auto same = [&](AgentId id) {
        const NavWorld::AgentState s = world.state(id);
        EXPECT_EQ(s.position, world.position(id)) << id;
        EXPECT_EQ(s.velocity, world.velocity(id)) << id;
        EXPECT_EQ(s.path_pending, world.path_pending(id)) << id;
    };
    for (const AgentId id : {walking, standing, waiting, removed, 99}) same(id);
    // Has to be read before `run`, because the first update answers the request and clears the
    // pending flag.
    const bool saw_pending = world.state(walking).path_pending;
    bool saw_moving = false;
    run(2.0f, [&] {
        for (const AgentId id : {walking, standing, waiting, removed, 99}) same(id);
        // Together with `saw_pending` this shows the comparison met values other than false and
        // zero. Without it, two calls that both returned defaults would agree and pass.
        saw_moving = saw_moving || ga::length(world.state(walking).velocity) > 0.5f;
        return true;
    });
    EXPECT_TRUE(saw_pending);
    EXPECT_TRUE(saw_moving);
}

TEST_F(NavWorldTest, AgentsWaitWithoutAMeshAndJoinOnBake) {
    const ga::Vec3 spawn{2.0f, 0.5f, 3.0f};
    const AgentId id = world.add_agent(spawn, {});
    ASSERT_NE(id, kInvalidAgent);
    // With no mesh the request is refused and not remembered, so a caller has to ask again after
    // the bake, as the second half of the test does.
    EXPECT_FALSE(world.set_destination(id, {5.0f, 0.0f, 5.0f}));
    EXPECT_FALSE(world.path_pending(id));
    // Updating and stopping must both work before any bake, and must leave the spawn point
    // unchanged to the bit.
    world.update(kFrame);
    world.stop(id);
    EXPECT_EQ(world.position(id), spawn);
    EXPECT_EQ(world.velocity(id), ga::Vec3{});

    bake(flat_floor());
    // The bake puts the waiting agent onto the surface: spawned at height 0.5, it ends up at
    // height 0 under the same x and z.
    EXPECT_LE(ga::distance(world.position(id), {2.0f, 0.0f, 3.0f}), kSurfaceTolerance);
    ASSERT_TRUE(world.set_destination(id, {5.0f, 0.0f, 5.0f}));
    run(4.0f);
    EXPECT_LE(ga::distance(world.position(id), {5.0f, 0.0f, 5.0f}), 0.1f);
}

TEST_F(NavWorldTest, AgentFarFromTheMeshWaitsUntilWarpedOntoIt) {
    bake(flat_floor());
    const ga::Vec3 far_away{50.0f, 0.0f, 0.0f};
    const AgentId id = world.add_agent(far_away, {});
    ASSERT_NE(id, kInvalidAgent);
    EXPECT_EQ(world.position(id), far_away);
    EXPECT_FALSE(world.set_destination(id, {0.0f, 0.0f, 0.0f}));
    // Time alone does not bring a distant agent onto the mesh. It keeps its exact position until a
    // warp names a point on the floor.
    run(0.5f);
    EXPECT_EQ(world.position(id), far_away);

    world.warp(id, {1.0f, 0.0f, 1.0f});
    EXPECT_TRUE(world.set_destination(id, {0.0f, 0.0f, 0.0f}));
}

TEST_F(NavWorldTest, RebakeKeepsAgentsAndTheirDestinations) {
    bake(flat_floor());
    const AgentId walker = world.add_agent({-6.0f, 0.0f, 0.5f}, {});
    const AgentId idle = world.add_agent({1.0f, 0.0f, 0.0f}, {});  // where the box will stand
    ASSERT_TRUE(world.set_destination(walker, {6.0f, 0.0f, 0.5f}));
    // Lets the walker get under way, so the second bake meets an agent in mid-walk whose request
    // has already been answered once.
    run(0.5f);
    const ga::Vec3 walker_before = world.position(walker);

    bake(floor_with_box());
    EXPECT_LE(ga::distance(world.position(walker), walker_before), 1e-3f);
    // Pending again after the bake: the destination survives, but its path has to be found anew on
    // the new mesh.
    EXPECT_TRUE(world.path_pending(walker));
    const ga::Vec3 idle_now = world.position(idle);
    // The idle agent stood at x = 1, now inside the obstacle, so it must have been shifted out of
    // the footprint without gaining a destination.
    EXPECT_FALSE(std::fabs(idle_now.x) < kBoxHalf && std::fabs(idle_now.z) < kBoxHalf);
    EXPECT_TRUE(on_mesh(idle_now));
    EXPECT_FALSE(world.path_pending(idle));

    int frames_in_box = 0;
    run(8.0f, [&] {
        const ga::Vec3 p = world.position(walker);
        frames_in_box += (std::fabs(p.x) < kBoxHalf && std::fabs(p.z) < kBoxHalf) ? 1 : 0;
        return true;
    });
    EXPECT_EQ(frames_in_box, 0);
    EXPECT_LE(ga::distance(world.position(walker), {6.0f, 0.0f, 0.5f}), 0.1f);
}

// Six agents wandering in two worlds updated alternately: no shared state,
// no clock, so the trajectories match to the bit.
TEST(NavWorldDeterminism, TwoWorldsSideBySideMatchExactly) {
    NavWorld first, second;
    std::string error;
    ASSERT_TRUE(first.bake(floor_with_box(), {}, error)) << error;
    ASSERT_TRUE(second.bake(floor_with_box(), {}, error)) << error;
    std::vector<AgentId> ids;
    for (int i = 0; i < 6; ++i) {
        const ga::Vec3 spawn{-7.0f + 2.5f * static_cast<float>(i), 0.0f, -6.0f};
        ids.push_back(first.add_agent(spawn, {}));
        // Both worlds must issue the same id for the same sequence of adds, which lets one `ids`
        // list address either world below.
        ASSERT_EQ(second.add_agent(spawn, {}), ids.back());
    }
    // A fixed seed makes each run of the test use the same targets.
    ga::Random targets(7);
    for (int frame = 0; frame < 600; ++frame) {
        // New targets arrive at frames 0, 90, 180 and so on up to 540, seven rounds in 600 frames.
        if (frame % 90 == 0) {
            for (const AgentId id : ids) {
                // Drawn once and handed to both worlds. Drawing separately for each would advance
                // the generator between them and give them different targets.
                const ga::Vec3 t{targets.range(-8.0f, 8.0f), 0.0f, targets.range(-8.0f, 8.0f)};
                EXPECT_EQ(first.set_destination(id, t), second.set_destination(id, t));
            }
        }
        first.update(kFrame);
        second.update(kFrame);
        for (const AgentId id : ids) {
            // ASSERT ends the test at the first mismatch, so the message names the frame where the
            // worlds part and not the later ones that follow from it.
            ASSERT_EQ(first.position(id), second.position(id)) << "frame " << frame << " agent " << id;
            ASSERT_EQ(first.velocity(id), second.velocity(id)) << "frame " << frame << " agent " << id;
        }
    }
}

TEST(NavWorldMove, MovedWorldKeepsItsMeshAndAgents) {
    NavWorld world;
    std::string error;
    ASSERT_TRUE(world.bake(flat_floor(), {}, error)) << error;
    const AgentId id = world.add_agent({1.0f, 0.0f, 1.0f}, {});
    // From here on `world` is not touched again; the id it issued must be valid in `moved`, with
    // the same agent behind it.
    NavWorld moved = std::move(world);
    EXPECT_TRUE(moved.has_mesh());
    EXPECT_TRUE(moved.set_destination(id, {4.0f, 0.0f, 1.0f}));
    for (int i = 0; i < 240; ++i) {
        moved.update(kFrame);
    }
    EXPECT_NEAR(moved.position(id).x, 4.0f, 0.1f);
}

}  // namespace
}  // namespace ga::nav::test
