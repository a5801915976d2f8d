// Where on the navmesh a point lies, for destinations given anywhere in the
// world (a finger's point on a plane tilted toward the camera can lie metres
// above or below the floor, or beyond the arena's walls). Internal to
// ga_nav_recast; the web build answers both in nav_web.js.
//
// Both searches look at every polygon the query filter passes, across all
// tiles, at any height; neither has a distance limit. Heights come from the
// detail mesh, so a found point lies on the walkable surface itself.
#pragma once

#include <optional>

#include "engine/nav_recast/nav_query.hpp"
#include "platform/maths.hpp"

namespace ga::nav::detail {

struct MeshPoint {
    dtPolyRef ref = 0;
    ga::Vec3 point;
};

// The mesh point straight below or above p: of the surfaces crossing the
// vertical line through p, the highest one at or below p (a surface less
// than the tile's walkable climb above p counts as at p, so a point on a
// floor, or a hair under it, stays on that floor), else the lowest one above
// it. nullopt when the line crosses no polygon (p lies beside the mesh or
// over a carved obstacle).
std::optional<MeshPoint> on_vertical_line(const NavQuery& query, const ga::Vec3& p, const NavFilter& filter);

// The mesh point nearest to p measured on the ground plane (x and z only),
// however far; of equally near points the one nearest in height. nullopt
// only when no polygon passes the filter. Cost grows with the distance to
// the mesh: a few box queries, each doubling the last.
std::optional<MeshPoint> horizontally_nearest(const NavQuery& query, const ga::Vec3& p, const NavFilter& filter);

}  // namespace ga::nav::detail
