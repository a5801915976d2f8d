// What a bake hands to the navigation package: the checked input, Recast's
// settings worked out in grid units, every triangle with its area, and the
// footprint of every obstacle on the grid. Everything a bake decides before
// Recast runs is decided here, in C++, with the native bake's arithmetic, so
// that both builds rasterise the same triangles into the same grid.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/nav_recast/nav_types.hpp"

namespace ga::nav::web {

// Largest grid side a bake accepts (a single tile keeps 16-bit cell indices).
inline constexpr int kMaxGridCells = 2048;

struct BakePlan {
    // Recast's settings, in the order the JS side reads them (kConfigSize floats).
    static constexpr int kConfigSize = 24;
    float config[kConfigSize] = {};
    std::vector<float> vertices;       // every mesh's vertices, x y z
    std::vector<int> triangles;        // walkable meshes' triangles first, then each obstacle's
    std::vector<unsigned char> areas;  // one Recast area per walkable triangle
    // Per obstacle: first triangle, triangle count, grid footprint x0 x1 z0 z1.
    std::vector<int> obstacles;
};

// The plan for `meshes`, or false with the same reason the native bake gives.
bool plan_bake(std::span<const AreaMesh> meshes, const BakeSettings& settings, BakePlan& plan, std::string& error);

}  // namespace ga::nav::web
