#include "engine/nav_recast/mesh_point_search.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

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

// Squares of the index: about this many along the longer side, none
// smaller than half a unit.
constexpr int kIndexSquares = 64;
constexpr float kSmallestSquare = 0.5f;
// A polygon is listed in every square its outline comes within this of:
// Detour's point-in-polygon test rounds, and may take a point a hair outside
// the outline as inside.
constexpr float kOutlineSlack = 0.01f;

}  // namespace

void VerticalLineIndex::build(const dtNavMesh& mesh) {
    *this = VerticalLineIndex{};
    const dtMeshTile* only = nullptr;
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* tile = mesh.getTile(i);
        if (tile == nullptr || tile->header == nullptr) continue;
        if (only != nullptr) return;  // several tiles: Detour walks them in its own order
        only = tile;
    }
    if (only == nullptr || only->header->polyCount <= 0) return;
    const dtMeshHeader& h = *only->header;
    const auto poly_count = static_cast<std::size_t>(h.polyCount);

    // The order of Detour's walk: leaves of the tree in array order, or, with
    // no tree, the polygons in index order. (Detour's tree array has one
    // node more than the tree uses, left zeroed: a leaf naming polygon 0 at
    // the grid's corner. A polygon met a second time changes nothing, so
    // only each one's first leaf counts.)
    std::vector<std::uint32_t> order;
    order.reserve(poly_count);
    if (h.bvNodeCount > 0) {
        std::vector<bool> seen(poly_count, false);
        for (int n = 0; n < h.bvNodeCount; ++n) {
            const int leaf = only->bvTree[n].i;
            if (leaf < 0 || static_cast<std::size_t>(leaf) >= poly_count || seen[static_cast<std::size_t>(leaf)])
                continue;
            seen[static_cast<std::size_t>(leaf)] = true;
            order.push_back(static_cast<std::uint32_t>(leaf));
        }
        if (order.size() != poly_count) return;  // not a tree as Detour builds it: ask Detour
    } else {
        for (std::size_t i = 0; i < poly_count; ++i) order.push_back(static_cast<std::uint32_t>(i));
    }

    min_x_ = h.bmin[0] - kOutlineSlack;
    min_z_ = h.bmin[2] - kOutlineSlack;
    const float span_x = h.bmax[0] - h.bmin[0] + 2.0f * kOutlineSlack;
    const float span_z = h.bmax[2] - h.bmin[2] + 2.0f * kOutlineSlack;
    cell_ = std::max(kSmallestSquare, std::max(span_x, span_z) / static_cast<float>(kIndexSquares));
    columns_ = std::max(1, static_cast<int>(std::ceil(span_x / cell_)));
    rows_ = std::max(1, static_cast<int>(std::ceil(span_z / cell_)));
    auto square = [&](float v, float origin, int count) {
        return std::clamp(static_cast<int>(std::floor((v - origin) / cell_)), 0, count - 1);
    };

    // Each polygon's squares, then the lists square by square (two passes).
    struct Cover {
        int x0, x1, z0, z1;
    };
    std::vector<Cover> cover(poly_count);
    std::vector<std::uint32_t> count(static_cast<std::size_t>(columns_ * rows_) + 1, 0);
    for (std::size_t ip = 0; ip < poly_count; ++ip) {
        const dtPoly& poly = only->polys[ip];
        float lo_x = std::numeric_limits<float>::max(), lo_z = lo_x, hi_x = -lo_x, hi_z = -lo_x;
        for (int v = 0; v < poly.vertCount; ++v) {
            const float* at = &only->verts[poly.verts[v] * 3];
            lo_x = std::min(lo_x, at[0]);
            hi_x = std::max(hi_x, at[0]);
            lo_z = std::min(lo_z, at[2]);
            hi_z = std::max(hi_z, at[2]);
        }
        if (poly.vertCount == 0) {
            cover[ip] = {0, -1, 0, -1};
            continue;
        }
        cover[ip] = {square(lo_x - kOutlineSlack, min_x_, columns_), square(hi_x + kOutlineSlack, min_x_, columns_),
                     square(lo_z - kOutlineSlack, min_z_, rows_), square(hi_z + kOutlineSlack, min_z_, rows_)};
        for (int z = cover[ip].z0; z <= cover[ip].z1; ++z)
            for (int x = cover[ip].x0; x <= cover[ip].x1; ++x) ++count[static_cast<std::size_t>(z * columns_ + x)];
    }
    first_.assign(count.size(), 0);
    for (std::size_t c = 1; c < count.size(); ++c) first_[c] = first_[c - 1] + count[c - 1];
    polys_.assign(first_.back(), 0);
    std::vector<std::uint32_t> fill(first_.begin(), first_.end() - 1);
    for (const std::uint32_t ip : order) {
        const Cover& c = cover[ip];
        for (int z = c.z0; z <= c.z1; ++z)
            for (int x = c.x0; x <= c.x1; ++x) polys_[fill[static_cast<std::size_t>(z * columns_ + x)]++] = ip;
    }
    tile_ = only;
    base_ = mesh.getPolyRefBase(only);
}

std::optional<MeshPoint> VerticalLineIndex::on_vertical_line(const dtNavMeshQuery& query, const ga::Vec3& p,
                                                             const dtQueryFilter& filter) const {
    if (tile_ == nullptr) return detail::on_vertical_line(query, p, filter);
    if (!finite(p)) return std::nullopt;
    // Beyond the squares no outline comes near: Detour's walk would find
    // only polygons the line misses.
    const float fx = std::floor((p.x - min_x_) / cell_);
    const float fz = std::floor((p.z - min_z_) / cell_);
    if (!(fx >= 0.0f && fx < static_cast<float>(columns_) && fz >= 0.0f && fz < static_cast<float>(rows_)))
        return std::nullopt;
    const auto c = static_cast<std::size_t>(static_cast<int>(fz) * columns_ + static_cast<int>(fx));
    // The candidates Detour's walk hands on, filtered as it filters them, in
    // batches as it batches them.
    constexpr int kBatch = 32;
    dtPoly* polys[kBatch];
    dtPolyRef refs[kBatch];
    int n = 0;
    const float at[3] = {p.x, p.y, p.z};
    SurfacesOnVerticalLine line(query, at);
    for (std::uint32_t k = first_[c]; k < first_[c + 1]; ++k) {
        const std::uint32_t ip = polys_[k];
        const dtPolyRef ref = base_ | static_cast<dtPolyRef>(ip);
        const dtPoly* poly = &tile_->polys[ip];
        // Detour's default filter test (its own is not exported).
        if ((poly->flags & filter.getIncludeFlags()) == 0 || (poly->flags & filter.getExcludeFlags()) != 0) continue;
        polys[n] = const_cast<dtPoly*>(poly);
        refs[n] = ref;
        if (++n == kBatch) {
            line.process(tile_, polys, refs, n);
            n = 0;
        }
    }
    if (n > 0) line.process(tile_, polys, refs, n);
    return line.best();
}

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
