// Bakes arena triangles into a single-tile Detour navmesh with Recast.
// Internal to ga_nav_recast (NavWorld::bake is the public entry point).
#pragma once

#include <span>
#include <string>
#include <vector>

#include "engine/nav_recast/detour_handles.hpp"
#include "engine/nav_recast/nav_types.hpp"

namespace ga::nav::detail {

// Largest grid side, in cells, a bake accepts: a single tile stores vertex
// coordinates as 16-bit cell indices and memory grows with the grid area, so
// this is where "arena too big for these cell sizes" is reported.
inline constexpr int kMaxGridCells = 2048;

// Returns the navmesh, or nullptr with a readable reason in `error`.
// Pure function of its inputs: no state survives between calls.
NavMeshPtr bake_navmesh(std::span<const AreaMesh> meshes, const BakeSettings& settings, std::string& error);

// bake_navmesh in its two halves. bake_tile runs Recast and returns the
// tile data Detour made (the same bytes for the same inputs), or nothing
// with a reason in `error`; load_tile makes a navmesh from a copy of such
// data, or nullptr with a reason.
std::vector<unsigned char> bake_tile(std::span<const AreaMesh> meshes, const BakeSettings& settings,
                                     std::string& error);
NavMeshPtr load_tile(std::span<const unsigned char> tile, std::string& error);

}  // namespace ga::nav::detail
