// The index behind a destination's point under or over it answers exactly as
// Detour's own box query does: the same polygon and the same point, bit for
// bit, at and between polygon corners and edges, at every height, off the
// mesh, and with a filter that leaves polygons out.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/nav_recast/area_mapping.hpp"
#include "engine/nav_recast/detour_handles.hpp"
#include "engine/nav_recast/mesh_point_search.hpp"
#include "engine/nav_recast/recast_bake.hpp"
#include "nav_fixtures.hpp"

namespace ga::nav::test {
namespace {

struct Arena {
    const char* name;
    std::vector<AreaMesh> (*meshes)();
};

// Points across the mesh and past its edges, and every polygon corner and
// edge midpoint (where neighbouring outlines meet), at heights below, on,
// between and above the surfaces.
std::vector<ga::Vec3> probe_points(const dtMeshTile& tile) {
    std::vector<ga::Vec3> ground;
    for (float x = -14.0f; x <= 14.0f; x += 0.37f)
        for (float z = -14.0f; z <= 14.0f; z += 0.41f) ground.push_back({x, 0.0f, z});
    for (int p = 0; p < tile.header->polyCount; ++p) {
        const dtPoly& poly = tile.polys[p];
        for (int v = 0; v < poly.vertCount; ++v) {
            const float* a = &tile.verts[poly.verts[v] * 3];
            const float* b = &tile.verts[poly.verts[(v + 1) % poly.vertCount] * 3];
            ground.push_back({a[0], 0.0f, a[2]});
            ground.push_back({0.5f * (a[0] + b[0]), 0.0f, 0.5f * (a[2] + b[2])});
        }
    }
    std::vector<ga::Vec3> points;
    for (const ga::Vec3& g : ground)
        for (float y : {-3.0f, 0.0f, 0.05f, 0.9f, 1.0f, 1.5f, 4.0f}) points.push_back({g.x, y, g.z});
    return points;
}

bool same(const std::optional<detail::MeshPoint>& a, const std::optional<detail::MeshPoint>& b) {
    if (a.has_value() != b.has_value()) return false;
    return !a || (a->ref == b->ref && std::memcmp(&a->point, &b->point, sizeof(a->point)) == 0);
}

class VerticalLineIndexTest : public ::testing::TestWithParam<Arena> {};

TEST_P(VerticalLineIndexTest, AnswersAsDetoursBoxQueryDoes) {
    std::string error;
    const auto meshes = GetParam().meshes();
    const std::vector<unsigned char> baked = detail::bake_tile(meshes, BakeSettings{}, error);
    ASSERT_FALSE(baked.empty()) << error;
    detail::NavMeshOwner mesh;
    detail::NavQueryOwner query;
    ASSERT_TRUE(detail::load_navmesh(baked, 64, mesh, query, error)) << error;
    detail::VerticalLineIndex index;
    index.build(*mesh);
    ASSERT_TRUE(index.indexed());
    const dtMeshTile& tile = *static_cast<const dtNavMesh&>(*mesh).getTile(0);

    dtQueryFilter every_area;
    dtQueryFilter floor_only;
    floor_only.setIncludeFlags(detail::include_flags(1u));
    int found = 0;
    for (const dtQueryFilter* filter : {&every_area, &floor_only}) {
        for (const ga::Vec3& p : probe_points(tile)) {
            const auto expected = detail::on_vertical_line(*query, p, *filter);
            const auto got = index.on_vertical_line(*query, p, *filter);
            ASSERT_TRUE(same(got, expected))
                << "at " << p.x << ", " << p.y << ", " << p.z << (filter == &floor_only ? " (floor only)" : "");
            found += expected ? 1 : 0;
        }
    }
    EXPECT_GT(found, 1000);  // most probes lie over the mesh
}

INSTANTIATE_TEST_SUITE_P(Arenas, VerticalLineIndexTest,
                         ::testing::Values(Arena{"floor_with_box", floor_with_box},
                                           Arena{"floor_with_island", floor_with_island},
                                           Arena{"floor_under_a_bridge", floor_under_a_bridge},
                                           Arena{"two_floors", two_floors},
                                           Arena{"ramp_to_a_platform", ramp_to_a_platform}),
                         [](const ::testing::TestParamInfo<Arena>& arena) { return std::string(arena.param.name); });

}  // namespace
}  // namespace ga::nav::test
