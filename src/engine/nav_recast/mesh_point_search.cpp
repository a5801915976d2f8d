#include "engine/nav_recast/mesh_point_search.hpp"

#include <algorithm>
#include <cmath>

#include <DetourNavMesh.h>

namespace ga::nav::detail {
namespace {

bool finite(const ga::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The box every tile of the mesh lies in.
struct MeshBounds {
    float min[3] = {0.0f, 0.0f, 0.0f};
    float max[3] = {0.0f, 0.0f, 0.0f};
    bool empty = true;
};

MeshBounds bounds_of(const dtNavMesh& mesh) {
    MeshBounds b;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile == nullptr || tile->header == nullptr) continue;
        for (int k = 0; k < 3; ++k) {
            b.min[k] = b.empty ? tile->header->bmin[k] : std::min(b.min[k], tile->header->bmin[k]);
            b.max[k] = b.empty ? tile->header->bmax[k] : std::max(b.max[k], tile->header->bmax[k]);
        }
        b.empty = false;
    }
    return b;
}

// The bounds of the query's mesh, when there is a mesh with tiles and p is
// a point one can search from.
std::optional<MeshBounds> bounds_to_search(const dtNavMeshQuery& query, const ga::Vec3& p) {
    const dtNavMesh* mesh = query.getAttachedNavMesh();
    if (mesh == nullptr || !finite(p)) return std::nullopt;
    const MeshBounds b = bounds_of(*mesh);
    if (b.empty) return std::nullopt;
    return b;
}

// Polygons only, never off-mesh links: a link has no surface to stand on.
bool is_ground(const dtPoly& poly) { return poly.getType() == DT_POLYTYPE_GROUND; }

class SurfacesOnVerticalLine final : public dtPolyQuery {
public:
    SurfacesOnVerticalLine(const dtNavMeshQuery& query, const float* p) : query_(query), p_(p) {}

    void process(const dtMeshTile* tile, dtPoly** polys, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float h = 0.0f;
            if (!is_ground(*polys[i]) || dtStatusFailed(query_.getPolyHeight(refs[i], p_, &h))) continue;
            const MeshPoint hit{refs[i], {p_[0], h, p_[2]}};
            if (h - p_[1] <= tile->header->walkableClimb) {
                if (!below_ || h > below_->point.y) below_ = hit;
            } else if (!above_ || h < above_->point.y) {
                above_ = hit;
            }
        }
    }
    std::optional<MeshPoint> best() const { return below_ ? below_ : above_; }

private:
    const dtNavMeshQuery& query_;
    const float* p_;
    std::optional<MeshPoint> below_;
    std::optional<MeshPoint> above_;
};

class NearestOnGroundPlane final : public dtPolyQuery {
public:
    NearestOnGroundPlane(const dtNavMeshQuery& query, const float* p) : query_(query), p_(p) {}

    void process(const dtMeshTile*, dtPoly** polys, dtPolyRef* refs, int count) override {
        for (int i = 0; i < count; ++i) {
            float c[3];
            bool over = false;
            if (!is_ground(*polys[i]) || dtStatusFailed(query_.closestPointOnPoly(refs[i], p_, c, &over))) continue;
            const float dx = c[0] - p_[0];
            const float dz = c[2] - p_[2];
            const float flat = dx * dx + dz * dz;
            const float rise = std::fabs(c[1] - p_[1]);
            if (!best_ || flat < flat_ || (flat == flat_ && rise < rise_)) {
                best_ = MeshPoint{refs[i], {c[0], c[1], c[2]}};
                flat_ = flat;
                rise_ = rise;
            }
        }
    }
    std::optional<MeshPoint> best() const { return best_; }
    float ground_distance() const { return std::sqrt(flat_); }

private:
    const dtNavMeshQuery& query_;
    const float* p_;
    std::optional<MeshPoint> best_;
    float flat_ = 0.0f;
    float rise_ = 0.0f;
};

}  // namespace

std::optional<MeshPoint> on_vertical_line(const dtNavMeshQuery& query, const ga::Vec3& p, const dtQueryFilter& filter) {
    const auto bounds = bounds_to_search(query, p);
    if (!bounds) return std::nullopt;
    const MeshBounds& b = *bounds;
    // A box a hair wide around the line, tall enough for the whole mesh.
    const float centre[3] = {p.x, 0.5f * (b.min[1] + b.max[1]), p.z};
    const float half[3] = {1e-3f, 0.5f * (b.max[1] - b.min[1]) + 1.0f, 1e-3f};
    const float at[3] = {p.x, p.y, p.z};
    SurfacesOnVerticalLine line(query, at);
    query.queryPolygons(centre, half, &filter, &line);
    return line.best();
}

std::optional<MeshPoint> horizontally_nearest(const dtNavMeshQuery& query, const ga::Vec3& p,
                                              const dtQueryFilter& filter) {
    const auto bounds = bounds_to_search(query, p);
    if (!bounds) return std::nullopt;
    const MeshBounds& b = *bounds;
    const float at[3] = {p.x, p.y, p.z};
    const float mid_y = 0.5f * (b.min[1] + b.max[1]);
    const float half_y = 0.5f * (b.max[1] - b.min[1]) + 1.0f;
    // Farthest any mesh point can be on the ground plane: beyond it, a miss
    // means no polygon passes the filter at all.
    const float reach = std::hypot(std::max(std::fabs(p.x - b.min[0]), std::fabs(p.x - b.max[0])),
                                   std::max(std::fabs(p.z - b.min[2]), std::fabs(p.z - b.max[2])));
    // Start with a box that reaches the mesh's bounds.
    const float outside = std::max({b.min[0] - p.x, p.x - b.max[0], b.min[2] - p.z, p.z - b.max[2], 0.0f});
    float r = outside + 1.0f;
    auto search = [&](float half_xz) {
        const float centre[3] = {p.x, mid_y, p.z};
        const float half[3] = {half_xz, half_y, half_xz};
        NearestOnGroundPlane nearest(query, at);
        query.queryPolygons(centre, half, &filter, &nearest);
        return nearest;
    };
    for (;;) {
        const NearestOnGroundPlane found = search(r);
        if (found.best()) {
            // A box finds polygons in its corners before those just beyond
            // its sides; the box around the disc through the best one finds
            // everything nearer.
            const float d = found.ground_distance();
            if (d <= r) return found.best();
            return search(d * 1.0001f + 1e-4f).best();
        }
        if (r > reach) return std::nullopt;
        r *= 2.0f;
    }
}

}  // namespace ga::nav::detail
