// Bakes arena triangles into a single-tile Detour navmesh with Recast, and
// makes a navmesh and its query from such a tile. Internal to ga_nav_recast
// (NavWorld::bake is the public entry point). Natively recast_bake.cpp runs
// Recast and Detour; the web build makes the same two calls on the
// @recast-navigation package (engine/nav_web).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/nav_recast/nav_query.hpp"
#include "engine/nav_recast/nav_types.hpp"

namespace ga::nav::detail {

// Largest grid side, in cells, a bake accepts: a single tile stores vertex
// coordinates as 16-bit cell indices and memory grows with the grid area, so
// this is where "arena too big for these cell sizes" is reported.
inline constexpr int kMaxGridCells = 2048;

// Runs Recast and returns the tile data Detour made (the same bytes for the
// same inputs), or nothing with a readable reason in `error`. Pure function
// of its inputs: no state survives between calls.
std::vector<unsigned char> bake_tile(std::span<const AreaMesh> meshes, const BakeSettings& settings,
                                     std::string& error);
// Makes a navmesh from a copy of such data and a query over it with
// `query_nodes` search nodes; false, both left as they were, with a reason.
bool load_navmesh(std::span<const unsigned char> tile, int query_nodes, NavMeshOwner& mesh, NavQueryOwner& query,
                  std::string& error);

}  // namespace ga::nav::detail
