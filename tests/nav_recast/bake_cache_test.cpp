// A navmesh loaded from the bake cache must be the navmesh Recast would
// bake: agents walk it exactly as they walk a fresh bake. Any difference in
// the input is a different bake; failures are never cached; the oldest bakes
// go first once the cache is full.
#include <bit>
#include <cstdint>

#include "engine/nav_recast/bake_cache.hpp"
#include "nav_fixtures.hpp"
#include "support/case_name.hpp"

namespace ga::nav::test {
namespace {

// Compares worlds by behaviour: each is baked with or without a BakeCache, `walk` turns it into a
// list of positions, and `expect_same_walk` requires two lists to agree to the bit. The size of
// the cache tells whether a bake added an entry. The last test leaves worlds aside and calls the
// cache directly to pin down which entries are dropped. Comparing bits is stricter than `==` on
// floats, which treats 0.0 and -0.0 as equal.
bool same_bits(const ga::Vec3& a, const ga::Vec3& b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}

// Positions of three agents sent across the box arena, frame by frame.
std::vector<ga::Vec3> walk(NavWorld& world) {
    // Expects a world without agents: the order of adds and requests is part of the input, and
    // other agents in the crowd could bend the routes.
    const AgentId a = world.add_agent({-8.0f, 0.0f, -1.0f}, {});
    const AgentId b = world.add_agent({8.0f, 0.0f, 1.0f}, {});
    const AgentId c = world.add_agent({0.5f, 0.0f, 8.0f}, {});
    // The routes cross in the middle of the arena, where the box stands, so the trace depends on
    // path finding and on the agents avoiding each other.
    world.set_destination(a, {8.0f, 0.0f, 0.5f});
    world.set_destination(b, {-8.0f, 0.0f, -0.5f});
    world.set_destination(c, {0.0f, 0.0f, -8.0f});
    std::vector<ga::Vec3> trace;
    for (int frame = 0; frame < 240; ++frame) {
        world.update(kFrame);
        for (const AgentId id : {a, b, c}) trace.push_back(world.position(id));
    }
    // Three direct mesh queries end the trace, giving 240 * 3 + 3 = 723 samples. A query that
    // finds nothing still adds a sample, the -99 marker, so the lists stay aligned and a miss
    // matches nothing but another miss.
    for (const ga::Vec3 p : {ga::Vec3{3.1f, 0.0f, 2.9f}, ga::Vec3{-2.5f, 1.0f, 0.0f}, ga::Vec3{9.9f, 0.0f, -9.9f}})
        trace.push_back(world.nearest_point(p, 2.0f).value_or(ga::Vec3{-99.0f, -99.0f, -99.0f}));
    return trace;
}

void expect_same_walk(const std::vector<ga::Vec3>& a, const std::vector<ga::Vec3>& b) {
    // Guards the loop, which indexes both lists by the length of the first. A failed ASSERT leaves
    // this helper but not the test that called it.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) ASSERT_TRUE(same_bits(a[i], b[i])) << "differs at sample " << i;
}

TEST(BakeCacheTest, CachedBakeWalksExactlyLikeAFreshOne) {
    std::string error;
    NavWorld fresh;
    ASSERT_TRUE(fresh.bake(floor_with_box(), {}, error)) << error;

    BakeCache cache;
    NavWorld first, second;
    // The first bake with this cache finds it empty, so it has to compute the mesh and store it.
    // The next world asks with equal input.
    ASSERT_TRUE(first.bake(floor_with_box(), {}, error, &cache)) << error;
    ASSERT_EQ(cache.size(), 1u);
    ASSERT_TRUE(second.bake(floor_with_box(), {}, error, &cache)) << error;
    EXPECT_EQ(cache.size(), 1u) << "the second bake came from the cache";

    // The reference comes from a world that never saw a cache, so an error made while storing
    // would show in `first` as well as in `second`.
    const std::vector<ga::Vec3> reference = walk(fresh);
    expect_same_walk(walk(first), reference);
    expect_same_walk(walk(second), reference);
}

struct Variation {
    const char* name;
    // A plain function pointer, which the table's lambdas can convert to because they capture
    // nothing. It edits the default input in place.
    void (*change)(std::vector<AreaMesh>& meshes, BakeSettings& settings);
};

// Each row changes a single input, so a failure names the one the cache key overlooks. The vertex
// row moves a coordinate to the next representable float, which rules out keys built from rounded
// numbers; the order row keeps the same meshes and swaps two. Rows that touch m[1] need an arena
// of at least two meshes. A new bake setting needs a row here.
const Variation kVariations[] = {
    {"VertexOneUlp",
     [](std::vector<AreaMesh>& m, BakeSettings&) { m[1].vertices[0].x = std::nextafter(m[1].vertices[0].x, 100.0f); }},
    {"AreaType", [](std::vector<AreaMesh>& m, BakeSettings&) { m[1].area = 1; }},
    {"MeshOrder", [](std::vector<AreaMesh>& m, BakeSettings&) { std::swap(m[0], m[1]); }},
    {"CellSize", [](std::vector<AreaMesh>&, BakeSettings& s) { s.cell_size = 0.2f; }},
    {"CellHeight", [](std::vector<AreaMesh>&, BakeSettings& s) { s.cell_height = 0.04f; }},
    {"AgentRadius", [](std::vector<AreaMesh>&, BakeSettings& s) { s.agent_radius = 0.45f; }},
    {"AgentHeight", [](std::vector<AreaMesh>&, BakeSettings& s) { s.agent_height = 1.6f; }},
    {"AgentClimb", [](std::vector<AreaMesh>&, BakeSettings& s) { s.agent_max_climb = 0.1f; }},
    {"AgentSlope", [](std::vector<AreaMesh>&, BakeSettings& s) { s.agent_max_slope_deg = 30.0f; }},
    {"Partition", [](std::vector<AreaMesh>&, BakeSettings& s) { s.partition = RegionPartition::kWatershed; }},
};

class BakeCacheVariation : public ::testing::TestWithParam<Variation> {};

TEST_P(BakeCacheVariation, IsANewBakeThatMatchesAFreshOne) {
    BakeCache cache;
    std::string error;
    NavWorld original;
    // Fills the cache with the unchanged input, so that a key missing the variation would hit this
    // entry and hand back the wrong mesh.
    ASSERT_TRUE(original.bake(floor_with_box(), {}, error, &cache)) << error;

    std::vector<AreaMesh> meshes = floor_with_box();
    BakeSettings settings;
    GetParam().change(meshes, settings);
    NavWorld changed, fresh;
    ASSERT_TRUE(changed.bake(meshes, settings, error, &cache)) << error;
    EXPECT_EQ(cache.size(), 2u) << "not taken for the original bake";
    ASSERT_TRUE(fresh.bake(meshes, settings, error)) << error;
    // A second entry alone is not enough: the mesh must also be the one the changed input gives
    // without a cache.
    expect_same_walk(walk(changed), walk(fresh));
}

INSTANTIATE_TEST_SUITE_P(Inputs, BakeCacheVariation, ::testing::ValuesIn(kVariations), ga::test::CaseName{});

TEST(BakeCacheTest, FailedBakesAreNotCached) {
    BakeCache cache;
    std::string error;
    NavWorld world;
    std::vector<AreaMesh> steep = {make_box({0.0f, 0.5f, 0.0f}, {1.0f, 0.5f, 1.0f}, kNotWalkable)};
    EXPECT_FALSE(world.bake(steep, {}, error, &cache));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(cache.size(), 0u);
    // Repeated because a cache that remembered the failure as an empty result could turn the
    // second call into a success.
    EXPECT_FALSE(world.bake(steep, {}, error, &cache)) << "and fail again the same way";
    EXPECT_EQ(cache.size(), 0u);
}

TEST(BakeCacheTest, OldestBakesGoFirstPastTheLimits) {
    BakeCache cache;
    const auto key = [](std::size_t i) { return "bake " + std::to_string(i); };
    // Three more than fit, at 10 bytes each, so it is the entry limit that drops keys 0, 1 and 2
    // and not the byte limit.
    for (std::size_t i = 0; i < BakeCache::kMaxEntries + 3; ++i) cache.store(key(i), std::vector<unsigned char>(10, 1));
    EXPECT_EQ(cache.size(), BakeCache::kMaxEntries);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(cache.find(key(i)), nullptr) << i;
    for (std::size_t i = 3; i < BakeCache::kMaxEntries + 3; ++i) EXPECT_NE(cache.find(key(i)), nullptr) << i;

    // Keeping a key again replaces it and makes it the newest.
    cache.store(key(3), std::vector<unsigned char>(20, 2));
    // The cache is full again, so this empty tile, which still counts as an entry, pushes out the
    // oldest. That would have been key 3, but storing it again made it the newest, so key 4 goes.
    cache.store("one more", {});
    EXPECT_NE(cache.find(key(3)), nullptr);
    EXPECT_EQ(cache.find(key(4)), nullptr);
    // 20 bytes and not 10: the second store replaced the data as well as the age.
    EXPECT_EQ(cache.find(key(3))->size(), 20u);

    // A tile past the byte limit pushes everything older out, then itself.
    cache.store("huge", std::vector<unsigned char>(BakeCache::kMaxBytes + 1, 0));
    // Both counters must return to zero. A byte total that kept a remainder would make the cache
    // drop later entries too early.
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.bytes(), 0u);
}

}  // namespace
}  // namespace ga::nav::test
