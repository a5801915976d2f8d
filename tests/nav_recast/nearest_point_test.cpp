// nearest_point: true-distance limit, obstacle carving, area masks.
#include <cmath>
#include <limits>
#include <optional>

#include "nav_fixtures.hpp"
#include "support/case_name.hpp"

namespace ga::nav::test {
namespace {

// Bakes small arenas and asks for the nearest mesh point, expecting a point where the mesh is in
// reach and none where the distance limit, the area mask or an obstacle rules it out. The table
// tests each build a NavWorld of their own and bake it before asking; the fixture tests share that
// order through bake(). Expected points on an edge are worked out from the fixture sizes and the
// agent radius, with a slack for the voxel grid.
constexpr float kRadius = BakeSettings{}.agent_radius;
constexpr float kEdge = kFloorHalf - kRadius;  // where erosion leaves the floor's edge
// Edges sit up to one cell beyond the agent radius: the ledge filter takes
// the floor's outermost cells, and an obstacle face claims the column it touches.
constexpr float kEdgeSlack = 1.5f * BakeSettings{}.cell_size;

// The arena is held as a function, so its triangles are made when the test runs, not when the
// table is built. The default tolerance suits points on open floor; cases that land on an edge
// pass kEdgeSlack instead.
struct NearestCase {
    const char* name;
    std::vector<AreaMesh> (*meshes)();
    ga::Vec3 query;
    float max_distance;
    std::uint32_t mask;
    std::optional<ga::Vec3> expected;  // nullopt: no point must be found
    float tolerance = 0.01f;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of its raw bytes.
void PrintTo(const NearestCase& c, std::ostream* os) { *os << c.name; }

// Many cases differ from a neighbour in one thing. A query 0.6 above the floor is within its limit
// of 1.0, while one at 1.5 is not. The island case that snaps off starts at x 1.7 and expects x
// 2.0 with no agent radius added, because a change of area is no wall and is not eroded.
std::vector<NearestCase> nearest_cases() {
    const float inf = std::numeric_limits<float>::infinity();
    const std::uint32_t area0 = area_bit(0), area1 = area_bit(1);
    return {
        {"on_floor", flat_floor, {3.0f, 0.0f, -4.0f}, 0.1f, kAllAreas, ga::Vec3{3.0f, 0.0f, -4.0f}},
        {"above_floor", flat_floor, {3.0f, 0.6f, -4.0f}, 1.0f, kAllAreas, ga::Vec3{3.0f, 0.0f, -4.0f}},
        {"too_high_above_floor", flat_floor, {3.0f, 1.5f, -4.0f}, 1.0f, kAllAreas, std::nullopt},
        {"beside_the_edge",
         flat_floor,
         {kEdge + 0.5f, 0.0f, 0.0f},
         1.0f,
         kAllAreas,
         ga::Vec3{kEdge, 0.0f, 0.0f},
         kEdgeSlack},
        {"negative_distance", flat_floor, {0.0f, 0.0f, 0.0f}, -1.0f, kAllAreas, std::nullopt},
        {"infinite_distance", flat_floor, {0.0f, 0.0f, 0.0f}, inf, kAllAreas, std::nullopt},
        {"nan_point", flat_floor, {std::nanf(""), 0.0f, 0.0f}, 1.0f, kAllAreas, std::nullopt},
        {"empty_mask", flat_floor, {0.0f, 0.0f, 0.0f}, 1.0f, 0u, std::nullopt},
        {"inside_obstacle_small_r", floor_with_box, {0.0f, 0.0f, 0.0f}, 0.5f, kAllAreas, std::nullopt},
        {"top_of_obstacle", floor_with_box, {0.0f, 1.5f, 0.0f}, 0.5f, kAllAreas, std::nullopt},
        {"inside_obstacle_snaps_to_edge",
         floor_with_box,
         {kBoxHalf - 0.5f, 0.0f, 0.0f},
         1.5f,
         kAllAreas,
         ga::Vec3{kBoxHalf + kRadius, 0.0f, 0.0f},
         kEdgeSlack},
        {"island_with_its_bit", floor_with_island, {0.5f, 0.0f, 0.5f}, 0.1f, area1, ga::Vec3{0.5f, 0.0f, 0.5f}},
        {"island_with_all_bits", floor_with_island, {0.5f, 0.0f, 0.5f}, 0.1f, kAllAreas, ga::Vec3{0.5f, 0.0f, 0.5f}},
        {"island_excluded_by_mask", floor_with_island, {0.5f, 0.0f, 0.5f}, 0.5f, area0, std::nullopt},
        {"island_excluded_snaps_off_it",
         floor_with_island,
         {kIslandHalf - 0.3f, 0.0f, 0.0f},
         1.0f,
         area0,
         ga::Vec3{kIslandHalf, 0.0f, 0.0f},
         kEdgeSlack},
        {"floor_excluded_by_mask", floor_with_island, {6.0f, 0.0f, 6.0f}, 1.0f, area1, std::nullopt},
        {"gap_between_floors", two_floors, {0.0f, 0.0f, 0.0f}, 1.0f, kAllAreas, std::nullopt},
    };
}

class NearestPoint : public ::testing::TestWithParam<NearestCase> {};

TEST_P(NearestPoint, FindsExpectedPointOrNone) {
    const NearestCase& c = GetParam();
    NavWorld world;
    std::string error;
    ASSERT_TRUE(world.bake(c.meshes(), {}, error)) << error;
    const auto found = world.nearest_point(c.query, c.max_distance, c.mask);
    if (!c.expected) {
        // The streamed text is evaluated only when the check fails, that is when found holds a
        // point, so the dereference never meets an empty optional.
        EXPECT_FALSE(found) << "found " << found->x << ", " << found->y << ", " << found->z;
        return;
    }
    ASSERT_TRUE(found);
    EXPECT_LE(ga::distance(*found, *c.expected), c.tolerance)
        << "found " << found->x << ", " << found->y << ", " << found->z;
    // Checked without slack: a point may miss the expected one by the tolerance, but may not lie
    // beyond the limit asked for.
    EXPECT_LE(ga::distance(*found, c.query), c.max_distance);
}

INSTANTIATE_TEST_SUITE_P(Cases, NearestPoint, ::testing::ValuesIn(nearest_cases()), ga::test::CaseName{});

// Off a corner the search box reaches the mesh before the ball does: only
// the true distance decides.
TEST_F(NavWorldTest, DistanceIsMeasuredNotBoxed) {
    bake(flat_floor());
    // The corner is asked for rather than computed, since erosion moves it by an amount that
    // depends on the grid. The query at 12, 12 is about 2.83 from the floor's nominal corner, well
    // within 5.
    const auto corner = world.nearest_point({kFloorHalf + 2.0f, 0.0f, kFloorHalf + 2.0f}, 5.0f);
    ASSERT_TRUE(corner);
    const ga::Vec3 off_corner = *corner + ga::Vec3{0.8f, 0.0f, 0.8f};  // 1.13 away, within a box of 0.8
    // A limit of 1.0 exceeds the 0.8 offset on both axes, so a box test alone would accept the
    // corner; the 1.2 below shows that it is found once the true distance fits.
    EXPECT_FALSE(world.nearest_point(off_corner, 1.0f));
    const auto within = world.nearest_point(off_corner, 1.2f);
    ASSERT_TRUE(within);
    EXPECT_LE(ga::distance(*within, *corner), 0.01f);
}

TEST(NearestPointWithoutMesh, FindsNothing) {
    NavWorld world;
    // The limit is wide so that only the lack of a mesh can explain an empty answer.
    EXPECT_FALSE(world.nearest_point({0.0f, 0.0f, 0.0f}, 100.0f));
}

// Low obstacles carve as well as tall ones, and so do cylinders.
struct Carving {
    const char* name;
    AreaMesh obstacle;
    ga::Vec3 inside;
};
void PrintTo(const Carving& c, std::ostream* os) { *os << c.name; }

class ObstacleCarving : public ::testing::TestWithParam<std::tuple<Carving, RegionPartition>> {};

// Runs once for each pairing of obstacle and partition, so carving must not depend on how regions
// are split.
TEST_P(ObstacleCarving, LeavesNoFloorUnderTheObstacle) {
    const auto& [carving, partition] = GetParam();
    auto meshes = flat_floor();
    meshes.push_back(carving.obstacle);
    NavWorld world;
    std::string error;
    ASSERT_TRUE(world.bake(meshes, with_partition(partition), error)) << error;
    // The radius stays well short of the boxes' sides, 2 away from their centre, so any point
    // found would be floor left under the obstacle.
    EXPECT_FALSE(world.nearest_point(carving.inside, 0.5f));
    // Guards against a bake that passes the check above by losing the whole floor.
    EXPECT_TRUE(world.nearest_point({6.0f, 0.0f, 6.0f}, 0.05f));
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, ObstacleCarving,
    ::testing::Combine(::testing::Values(Carving{"tall_box", make_box({0, 2.5f, 0}, {2, 2.5f, 2}), {0, 0, 0}},
                                         Carving{"low_box", make_box({0, 0.1f, 0}, {2, 0.1f, 2}), {0, 0, 0}},
                                         Carving{"sunk_box", make_box({0, 0, 0}, {2, 0.5f, 2}), {0, 0, 0}},
                                         Carving{"cylinder", make_cylinder({0, 0, 0}, 2.0f, 1.0f), {0.5f, 0, 0.5f}}),
                       kBothPartitions),
    CaseAndPartitionName{});

// A walkable quad laid on an obstacle's top makes a platform.
TEST_F(NavWorldTest, WalkableQuadOnAnObstacleIsAPlatform) {
    auto meshes = floor_with_box();
    // Laid at 1.5, exactly the box's top (centre 0.75 plus half height 0.75).
    meshes.push_back(make_floor(-kBoxHalf, -kBoxHalf, kBoxHalf, kBoxHalf, 1.5f));
    bake(meshes);
    EXPECT_TRUE(on_mesh({0.0f, 1.5f, 0.0f}, 0.05f));
    // The platform is 1.5 above this query and out of reach, so this shows that the floor beneath
    // stays carved.
    EXPECT_FALSE(world.nearest_point({0.0f, 0.0f, 0.0f}, 0.5f));
}

}  // namespace
}  // namespace ga::nav::test
