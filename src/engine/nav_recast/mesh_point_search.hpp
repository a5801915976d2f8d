// Where on the navmesh a point lies, for destinations given anywhere in the
// world (a finger's point on a plane tilted toward the camera can lie metres
// above or below the floor, or beyond the arena's walls). Internal to
// ga_nav_recast; the web build answers both in nav_web.js.
//
// Both searches look at every polygon the query filter passes, across all
// tiles, at any height; neither has a distance limit. Heights come from the
// detail mesh, so a found point lies on the walkable surface itself.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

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

#ifdef __EMSCRIPTEN__
// The web build asks the package every time (nav_web.js, one call).
class VerticalLineIndex {
public:
    void build(const NavMesh&) {}
    std::optional<MeshPoint> on_vertical_line(const NavQuery& query, const ga::Vec3& p, const NavFilter& filter) const {
        return detail::on_vertical_line(query, p, filter);
    }
    bool indexed() const { return false; }
};
#else
// on_vertical_line's answers without Detour's bounding-volume walk, for a
// mesh of one tile (as the bake makes): per square of the ground plane, the
// polygons whose outline reaches into it, in the order that walk meets them
// (the order of their leaves in the tile's tree), so that the same surfaces
// are weighed in the same order and give the same point. Built once a bake;
// a mesh of more tiles, or none, is asked through Detour as before.
class VerticalLineIndex {
public:
    void build(const dtNavMesh& mesh);
    std::optional<MeshPoint> on_vertical_line(const dtNavMeshQuery& query, const ga::Vec3& p,
                                              const dtQueryFilter& filter) const;
    // False when the last build left Detour to answer.
    bool indexed() const { return tile_ != nullptr; }

private:
    const dtMeshTile* tile_ = nullptr;  // null: no index, Detour is asked
    dtPolyRef base_ = 0;
    float min_x_ = 0.0f, min_z_ = 0.0f, cell_ = 1.0f;
    int columns_ = 0, rows_ = 0;
    std::vector<std::uint32_t> first_;  // per square, where its polygons start in polys_; one more at the end
    std::vector<std::uint32_t> polys_;  // polygon indices within the tile
};
#endif

// The mesh point nearest to p measured on the ground plane (x and z only),
// however far; of equally near points the one nearest in height. nullopt
// only when no polygon passes the filter. Cost grows with the distance to
// the mesh: a few box queries, each doubling the last.
std::optional<MeshPoint> horizontally_nearest(const NavQuery& query, const ga::Vec3& p, const NavFilter& filter);

}  // namespace ga::nav::detail
