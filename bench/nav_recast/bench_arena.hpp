// A representative arena for the navigation benchmarks: a 26 x 26 floor,
// walls all round, and ten crates and pillars scattered over it.
#pragma once

#include <vector>

#include "engine/nav_recast/area_mesh_shapes.hpp"

namespace ga::nav::bench {

// Half the side of the floor. The walls and the benchmarks' random points follow it, but the crate
// and pillar coordinates are fixed numbers: the pillars at x = -10 and 10 reach out to 10.5, so a
// value below 11 would run them into the walls.
inline constexpr float kArenaHalf = 13.0f;

inline std::vector<AreaMesh> representative_arena() {
    std::vector<AreaMesh> meshes;
    meshes.push_back(make_floor(-kArenaHalf, -kArenaHalf, kArenaHalf, kArenaHalf));
    const float wall_height = 1.5f, t = 0.25f;
    // t is half the wall's thickness: this wall is centred at 12.75 and spans 12.5 to 13, its
    // outer face flush with the floor's edge.
    meshes.push_back(make_box({0.0f, wall_height / 2, kArenaHalf - t}, {kArenaHalf, wall_height / 2, t}));
    meshes.push_back(make_box({0.0f, wall_height / 2, -kArenaHalf + t}, {kArenaHalf, wall_height / 2, t}));
    meshes.push_back(make_box({kArenaHalf - t, wall_height / 2, 0.0f}, {t, wall_height / 2, kArenaHalf}));
    meshes.push_back(make_box({-kArenaHalf + t, wall_height / 2, 0.0f}, {t, wall_height / 2, kArenaHalf}));
    const struct {
        float x, z, half_x, half_z;
    } crates[] = {{-7, -7, 1.0f, 1.0f}, {7, -7, 1.5f, 0.6f}, {-7, 7, 0.6f, 1.5f},
                  {7, 7, 1.0f, 1.0f},   {0, -4, 2.5f, 0.5f}, {0, 4, 2.5f, 0.5f}};
    // The centre height equals the half height, so crates rest on the floor.
    for (const auto& c : crates) {
        meshes.push_back(make_box({c.x, 0.6f, c.z}, {c.half_x, 0.6f, c.half_z}));
    }
    const struct { float x, z, radius; } pillars[] = {{-4, 0, 0.8f}, {4, 0, 0.8f}, {-10, 0, 0.5f}, {10, 0, 0.5f}};
    for (const auto& p : pillars) {
        meshes.push_back(make_cylinder({p.x, 0.0f, p.z}, p.radius, 2.0f, 16));
    }
    return meshes;
}

}  // namespace ga::nav::bench
