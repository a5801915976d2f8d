// Where a walk ends when its destination lies off the mesh: straight below
// it, else straight above it, else the nearest mesh point across the ground,
// however far. A finger held anywhere on the screen names a point that
// lies metres above or below the floor, or beyond the walls; none is refused.
#include <cmath>
#include <limits>
#include <optional>

#include "nav_fixtures.hpp"

namespace ga::nav::test {
namespace {

constexpr float kRadius = BakeSettings{}.agent_radius;
constexpr float kEdge = kFloorHalf - kRadius;
// See nearest_point_test: eroded edges sit up to one cell beyond the radius.
constexpr float kEdgeSlack = 1.5f * BakeSettings{}.cell_size;
constexpr float kHeightSlack = 0.06f;  // a slab's top is rasterised to the cell height

struct DestinationCase {
    const char* name;
    std::vector<AreaMesh> (*meshes)();
    ga::Vec3 target;
    std::optional<ga::Vec3> expected;  // nullopt: the target names no point
    float tolerance = kSurfaceTolerance;
};
void PrintTo(const DestinationCase& c, std::ostream* os) { *os << c.name; }

std::vector<DestinationCase> destination_cases() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    return {
        {"on_the_floor", flat_floor, {3.0f, 0.0f, -4.0f}, ga::Vec3{3.0f, 0.0f, -4.0f}},
        {"above_the_floor", flat_floor, {3.0f, 2.75f, -4.0f}, ga::Vec3{3.0f, 0.0f, -4.0f}},
        {"far_above_the_floor", flat_floor, {3.0f, 400.0f, -4.0f}, ga::Vec3{3.0f, 0.0f, -4.0f}},
        {"under_the_floor", flat_floor, {3.0f, -2.75f, -4.0f}, ga::Vec3{3.0f, 0.0f, -4.0f}},
        {"beyond_the_edge", flat_floor, {kEdge + 30.0f, 0.0f, 1.0f}, ga::Vec3{kEdge, 0.0f, 1.0f}, kEdgeSlack},
        {"far_beyond_a_corner_high_up",
         flat_floor,
         {400.0f, 60.0f, -300.0f},
         ga::Vec3{kEdge, 0.0f, -kEdge},
         kEdgeSlack * 1.5f},
        {"beyond_the_edge_below_it",
         flat_floor,
         {-kEdge - 3.0f, -5.0f, 2.0f},
         ga::Vec3{-kEdge, 0.0f, 2.0f},
         kEdgeSlack},
        {"over_an_obstacle_nearest_side",
         floor_with_box,
         {0.5f, 3.0f, 0.2f},
         ga::Vec3{kBoxHalf + kRadius, 0.0f, 0.2f},
         kEdgeSlack},
        {"above_the_bridge", floor_under_a_bridge, {1.0f, 4.0f, 0.0f}, ga::Vec3{1.0f, kBridgeTop, 0.0f}, kHeightSlack},
        {"a_hair_under_the_bridge_top",
         floor_under_a_bridge,
         {1.0f, kBridgeTop - 0.1f, 0.0f},
         ga::Vec3{1.0f, kBridgeTop, 0.0f},
         kHeightSlack},
        {"between_the_floor_and_the_bridge", floor_under_a_bridge, {1.0f, 0.9f, 0.0f}, ga::Vec3{1.0f, 0.0f, 0.0f}},
        {"under_the_floor_below_the_bridge", floor_under_a_bridge, {1.0f, -3.0f, 0.0f}, ga::Vec3{1.0f, 0.0f, 0.0f}},
        {"nan", flat_floor, {nan, 0.0f, 0.0f}, std::nullopt},
        {"infinitely_high", flat_floor, {0.0f, inf, 0.0f}, std::nullopt},
    };
}

class DestinationPoint : public NavWorldTest, public ::testing::WithParamInterface<DestinationCase> {};

TEST_P(DestinationPoint, ResolvesOntoTheMeshWhereverTheTargetLies) {
    const DestinationCase& c = GetParam();
    bake(c.meshes());
    const auto found = world.destination_point(c.target);
    const AgentId id = world.add_agent({-8.0f, 0.0f, 8.0f}, {});
    const bool sent = world.set_destination(id, c.target);
    if (!c.expected) {
        EXPECT_FALSE(found);
        EXPECT_FALSE(sent);
        EXPECT_FALSE(world.path_pending(id));
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_LE(ga::distance(*found, *c.expected), c.tolerance)
        << "found " << found->x << ", " << found->y << ", " << found->z;
    EXPECT_TRUE(on_mesh(*found));
    EXPECT_TRUE(sent);
    EXPECT_TRUE(world.path_pending(id));
}

INSTANTIATE_TEST_SUITE_P(Targets, DestinationPoint, ::testing::ValuesIn(destination_cases()),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST_F(NavWorldTest, AnAgentSentFarBeyondTheEdgeWalksToIt) {
    bake(floor_with_box());
    const AgentId id = world.add_agent({-6.0f, 0.0f, 0.0f}, {});
    ASSERT_TRUE(world.set_destination(id, {60.0f, 8.0f, 0.5f}));
    run(8.0f);
    EXPECT_LE(ga::distance(world.position(id), {kEdge, 0.0f, 0.5f}), kEdgeSlack + 0.1f);
}

// A finger held down sends a new end every physics step, mostly within the
// polygon the walk already ends on; the walk keeps going and ends at the
// last one, and each new end waits for the next update like any request.
TEST_F(NavWorldTest, AnEndSentAgainEveryStepIsFollowedAndPendingUntilTheUpdate) {
    bake(floor_with_box());
    const AgentId id = world.add_agent({-6.0f, 0.0f, -6.0f}, {});
    ga::Vec3 end{6.0f, 0.0f, 6.0f};
    ASSERT_TRUE(world.set_destination(id, end));
    for (int i = 0; i < 300; ++i) {
        end = {6.0f - 0.01f * static_cast<float>(i), 0.0f, 6.0f};
        ASSERT_TRUE(world.set_destination(id, end));
        ASSERT_TRUE(world.path_pending(id)) << "step " << i;
        world.update(kFrame);
        ASSERT_FALSE(world.path_pending(id)) << "step " << i;
    }
    run(10.0f);
    EXPECT_LE(ga::distance(world.position(id), end), 0.05f);
    // Round the box to its far side: a new end in another polygon plans anew.
    ASSERT_TRUE(world.set_destination(id, {-6.0f, 0.0f, -6.0f}));
    run(12.0f);
    EXPECT_LE(ga::distance(world.position(id), {-6.0f, 0.0f, -6.0f}), 0.05f);
}

TEST_F(NavWorldTest, WithoutAMeshNoTargetNamesAPoint) { EXPECT_FALSE(world.destination_point({0.0f, 0.0f, 0.0f})); }

}  // namespace
}  // namespace ga::nav::test
