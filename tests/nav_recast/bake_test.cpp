// Baking: every fixture bakes, and every kind of bad input fails with a
// reason instead of crashing or leaving a half-built world.
#include <cmath>
#include <limits>

#include "nav_fixtures.hpp"
#include "support/case_name.hpp"

namespace ga::nav::test {
namespace {

// Feeds NavWorld::bake good and bad geometry from two tables and checks the result, the error text
// and the world left behind. Good arenas are crossed with the region partitions; a bad row pairs
// its input with a phrase the error must contain. The fixture tests at the end cover what the
// tables can't: a failed bake on a world already in use, and odd triangles that must still give a
// floor. A good arena is held as a function pointer, so its meshes are built when the test runs.
struct GoodArena {
    const char* name;
    std::vector<AreaMesh> (*meshes)();
};
void PrintTo(const GoodArena& c, std::ostream* os) { *os << c.name; }

class BakesEveryFixture : public ::testing::TestWithParam<std::tuple<GoodArena, RegionPartition>> {};

TEST_P(BakesEveryFixture, ProducesAMesh) {
    NavWorld world;
    // Starts out filled, so the check for an empty text below shows that a successful bake clears
    // an old message.
    std::string error = "stale";
    const auto& [arena, partition] = GetParam();
    ASSERT_TRUE(world.bake(arena.meshes(), with_partition(partition), error)) << error;
    EXPECT_TRUE(world.has_mesh());
    EXPECT_TRUE(error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, BakesEveryFixture,
    ::testing::Combine(::testing::Values(GoodArena{"flat", flat_floor}, GoodArena{"box", floor_with_box},
                                         GoodArena{"island", floor_with_island}, GoodArena{"two_floors", two_floors}),
                       kBothPartitions),
    CaseAndPartitionName{});

struct BadBake {
    const char* name;
    std::vector<AreaMesh> meshes;
    BakeSettings settings;
    // Matched as a substring, so the wording around it may change but this phrase may not.
    const char* reason;  // expected somewhere in the error text
};
void PrintTo(const BadBake& c, std::ostream* os) { *os << c.name; }

// Takes the mesh by value, so the caller's mesh is left as it was.
AreaMesh with_area(AreaMesh mesh, int area) {
    mesh.area = area;
    return mesh;
}

// Each row is meant to break one rule and leave the rest intact, since the bake reports a reason
// and a second defect could hide the one under test.
std::vector<BadBake> bad_bakes() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    AreaMesh collinear;  // three triangles of zero area
    collinear.vertices = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}};
    // The first two triangles have three distinct corners on one line and the last repeats a
    // corner, so both forms of zero area are covered.
    collinear.indices = {0, 1, 2, 1, 2, 3, 0, 0, 3};
    AreaMesh dangling = make_floor(-5, -5, 5, 5);
    // The added index is itself valid; what breaks is the count, now one past a multiple of 3.
    dangling.indices.push_back(0);
    AreaMesh out_of_range = make_floor(-5, -5, 5, 5);
    out_of_range.indices[4] = 7;
    AreaMesh not_finite = make_floor(-5, -5, 5, 5);
    // A single bad coordinate, and a height at that, so checking x and z alone would miss it.
    not_finite.vertices[2].y = nan;
    AreaMesh no_triangles = make_floor(-5, -5, 5, 5);
    no_triangles.indices.clear();
    BakeSettings zero_cells;
    zero_cells.cell_size = 0.0f;
    BakeSettings vertical_slope;
    vertical_slope.agent_max_slope_deg = 90.0f;
    BakeSettings no_height;
    no_height.agent_height = -1.0f;
    const AreaMesh wall = [] {  // a steep quad and nothing else
        AreaMesh m;
        // All four corners have z = 0, so the quad stands upright and its slope is 90 degrees,
        // whichever way it is wound.
        m.vertices = {{0, 0, 0}, {0, 2, 0}, {4, 2, 0}, {4, 0, 0}};
        m.indices = {0, 1, 2, 0, 2, 3};
        return m;
    }();

    // Empty braces for the settings mean defaults. The area rows sit just outside the range on
    // either side. The narrow floor is 0.4 wide and loses the agent radius on both sides, so
    // nothing is left once that radius passes 0.2. The large one is 400 units across, too many
    // cells for one tile, and its error has to name `cell_size` as the setting to change.
    return {
        {"empty_input", {}, {}, "no geometry"},
        {"no_triangles", {no_triangles}, {}, "no triangles"},
        {"degenerate_triangles", {collinear}, {}, "no walkable triangle"},
        {"only_steep_walls", {wall}, {}, "no walkable triangle"},
        {"only_obstacles", {make_box({0, 1, 0}, {3, 1, 3})}, {}, "no walkable triangle"},
        {"index_count", {dangling}, {}, "not a multiple of 3"},
        {"index_range", {out_of_range}, {}, "out of range"},
        {"nan_vertex", {not_finite}, {}, "not finite"},
        {"area_too_high", {with_area(make_floor(-5, -5, 5, 5), kMaxAreaType + 1)}, {}, "area type"},
        {"area_too_low", {with_area(make_floor(-5, -5, 5, 5), -2)}, {}, "area type"},
        {"zero_cell_size", flat_floor(), zero_cells, "cell_size"},
        {"vertical_slope", flat_floor(), vertical_slope, "slope"},
        {"negative_height", flat_floor(), no_height, "height"},
        {"narrower_than_agent", {make_floor(0, 0, 0.4f, 0.4f)}, {}, "eroded"},
        {"too_big_for_a_tile", {make_floor(-200, -200, 200, 200)}, {}, "cell_size"},
    };
}

class RejectsBadBake : public ::testing::TestWithParam<BadBake> {};

TEST_P(RejectsBadBake, FailsWithAReasonAndNoMesh) {
    NavWorld world;
    std::string error;
    EXPECT_FALSE(world.bake(GetParam().meshes, GetParam().settings, error));
    // Checked as well as the result, since a row could fail for some other cause and still return
    // false.
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << "error text: " << error;
    EXPECT_FALSE(world.has_mesh());
    // A query on a world without a mesh must return an empty optional, even with a generous search
    // range.
    EXPECT_FALSE(world.nearest_point({1.0f, 0.0f, 1.0f}, 5.0f));
}

INSTANTIATE_TEST_SUITE_P(BadInput, RejectsBadBake, ::testing::ValuesIn(bad_bakes()), ga::test::CaseName{});

TEST_F(NavWorldTest, FailedRebakeKeepsTheOldMeshAndAgents) {
    bake(flat_floor());
    const AgentId id = world.add_agent({3.0f, 0.0f, 3.0f}, {});
    ASSERT_TRUE(world.set_destination(id, {-3.0f, 0.0f, 3.0f}));

    std::string error;
    // An empty mesh list is refused, so the existing mesh may not be given up before the new bake
    // has succeeded.
    EXPECT_FALSE(world.bake({}, {}, error));

    EXPECT_TRUE(world.has_mesh());
    EXPECT_TRUE(world.nearest_point({0.0f, 0.0f, 0.0f}, 0.1f));
    // Still pending because no update has run since the request. The run that follows shows the
    // old mesh can answer it.
    EXPECT_TRUE(world.path_pending(id));
    run(5.0f);
    EXPECT_NEAR(world.position(id).x, -3.0f, 0.1f);
}

// Degenerate triangles among good ones cover nothing and are not an error.
TEST_F(NavWorldTest, DegenerateTrianglesBesideGoodOnesAreIgnored) {
    auto meshes = flat_floor();
    meshes[0].vertices.push_back({1.0f, 0.0f, 1.0f});
    // Index 4 is the vertex pushed just above, which holds as long as the floor starts with four
    // vertices. One triangle collapses to a point and the other joins two floor corners with the
    // new vertex.
    meshes[0].indices.insert(meshes[0].indices.end(), {4, 4, 4, 0, 2, 4});
    bake(meshes);
    EXPECT_TRUE(floor_walkable({0.0f, 0.0f, 0.0f}));
}

// Either winding of a floor triangle is floor.
TEST_F(NavWorldTest, DownwardWoundFloorIsWalkable) {
    auto meshes = flat_floor();
    // Swapping the last two corners of a triangle reverses its winding. Both triangles are turned,
    // so no upward one is left to carry the floor.
    std::swap(meshes[0].indices[1], meshes[0].indices[2]);
    std::swap(meshes[0].indices[4], meshes[0].indices[5]);
    bake(meshes);
    EXPECT_TRUE(floor_walkable({5.0f, 0.0f, -5.0f}));
}

}  // namespace
}  // namespace ga::nav::test
