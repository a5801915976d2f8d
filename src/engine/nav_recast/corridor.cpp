#include "engine/nav_recast/corridor.hpp"

#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ga::nav::detail {
namespace {

constexpr float kNearStart = 0.01f;
// Polygons a single surface move may cross.
constexpr int kMaxVisited = 16;

float flat_height_of(const dtMeshTile& tile, const dtPoly& poly, std::size_t index) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    if (poly.getType() != DT_POLYTYPE_GROUND || poly.vertCount == 0) return nan;
    const float h = tile.verts[poly.verts[0] * 3 + 1];
    for (int i = 1; i < poly.vertCount; ++i) {
        if (tile.verts[poly.verts[i] * 3 + 1] != h) return nan;
    }
    if (tile.detailMeshes != nullptr) {
        const dtPolyDetail& d = tile.detailMeshes[index];
        for (unsigned int i = 0; i < d.vertCount; ++i) {
            if (tile.detailVerts[(d.vertBase + i) * 3 + 1] != h) return nan;
        }
    }
    return h;
}

// Detour's surface move looks first at the polygon it starts on, and when the
// target lies inside that polygon (seen from above: Detour's even-odd test,
// the same sums) it ends there at once: at the target itself, having visited
// that polygon alone, which leaves a corridor's path as it was. Most moves of
// a frame stay inside one polygon; this answers them without the search's
// set-up. False sends the move through Detour. The refs asked about are the
// corridor's own, from the mesh it was made on.
bool ends_inside(const dtNavMesh& mesh, dtPolyRef ref, const float* from, const float* to) {
    if (ref == 0 || !dtVisfinite(from) || !dtVisfinite(to)) return false;
    unsigned int salt = 0, t = 0, p = 0;
    mesh.decodePolyId(ref, salt, t, p);
    if (t >= static_cast<unsigned int>(mesh.getMaxTiles())) return false;
    const dtMeshTile* tile = mesh.getTile(static_cast<int>(t));
    if (tile == nullptr || tile->header == nullptr || p >= static_cast<unsigned int>(tile->header->polyCount))
        return false;
    const dtPoly& poly = tile->polys[p];
    bool inside = false;
    for (int i = 0, j = poly.vertCount - 1; i < poly.vertCount; j = i++) {
        const float* vi = &tile->verts[poly.verts[i] * 3];
        const float* vj = &tile->verts[poly.verts[j] * 3];
        if (((vi[2] > to[2]) != (vj[2] > to[2])) &&
            (to[0] < (vj[0] - vi[0]) * (to[2] - vi[2]) / (vj[2] - vi[2]) + vi[0]))
            inside = !inside;
    }
    return inside;
}

}  // namespace

void FlatFloors::build(const dtNavMesh& mesh) {
    tiles_.assign(static_cast<std::size_t>(mesh.getMaxTiles()), {});
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const dtMeshTile* tile = mesh.getTile(t);
        if (tile == nullptr || tile->header == nullptr) continue;
        std::vector<float>& heights = tiles_[static_cast<std::size_t>(t)];
        heights.resize(static_cast<std::size_t>(tile->header->polyCount));
        for (std::size_t p = 0; p < heights.size(); ++p) heights[p] = flat_height_of(*tile, tile->polys[p], p);
    }
}

bool FlatFloors::height(const dtNavMesh& mesh, dtPolyRef ref, float& h) const {
    unsigned int salt = 0, t = 0, p = 0;
    mesh.decodePolyId(ref, salt, t, p);
    if (t >= tiles_.size() || p >= tiles_[t].size() || std::isnan(tiles_[t][p])) return false;
    h = tiles_[t][p];
    return true;
}

void Corridor::reset(dtPolyRef ref, const float* pos) {
    dtVcopy(pos_, pos);
    dtVcopy(target_, pos);
    path_[0] = ref;
    count_ = 1;
}

void Corridor::set_path(const float* target, const dtPolyRef* path, int count) {
    count = std::min(count, kMaxPath);
    dtVcopy(target_, target);
    std::memcpy(path_.data(), path, sizeof(dtPolyRef) * static_cast<std::size_t>(count));
    count_ = count;
}

bool Corridor::move_position(const float* npos, dtNavMeshQuery& query, const dtQueryFilter& filter,
                             const FlatFloors& flat) {
    float result[3];
    if (ends_inside(*query.getAttachedNavMesh(), path_[0], pos_, npos)) {
        dtVcopy(result, npos);
    } else {
        dtPolyRef visited[kMaxVisited];
        int visited_count = 0;
        if (dtStatusFailed(
                query.moveAlongSurface(path_[0], pos_, npos, &filter, result, visited, &visited_count, kMaxVisited))) {
            return false;
        }
        count_ = dtMergeCorridorStartMoved(path_.data(), count_, kMaxPath, visited, visited_count);
    }
    // Onto the surface of the polygon it now stands on (kept as it was where
    // the detail mesh has no height there).
    float h = pos_[1];
    if (!flat.height(*query.getAttachedNavMesh(), path_[0], h)) query.getPolyHeight(path_[0], result, &h);
    result[1] = h;
    dtVcopy(pos_, result);
    return true;
}

bool Corridor::move_target(const float* npos, dtNavMeshQuery& query, const dtQueryFilter& filter) {
    const dtPolyRef end = path_[static_cast<std::size_t>(count_ - 1)];
    if (ends_inside(*query.getAttachedNavMesh(), end, target_, npos)) {
        dtVcopy(target_, npos);
        return true;
    }
    float result[3];
    dtPolyRef visited[kMaxVisited];
    int visited_count = 0;
    if (dtStatusFailed(
            query.moveAlongSurface(end, target_, npos, &filter, result, visited, &visited_count, kMaxVisited))) {
        return false;
    }
    count_ = dtMergeCorridorEndMoved(path_.data(), count_, kMaxPath, visited, visited_count);
    dtVcopy(target_, result);
    return true;
}

int Corridor::find_corners(float* verts, unsigned char* flags, dtPolyRef* polys, int max_corners,
                           const dtNavMeshQuery& query) const {
    int n = 0;
    query.findStraightPath(pos_, target_, path_.data(), count_, verts, flags, polys, &n, max_corners);
    int skip = 0;
    while (skip < n && dtVdist2DSqr(&verts[skip * 3], pos_) <= dtSqr(kNearStart)) ++skip;
    if (skip > 0) {
        n -= skip;
        std::memmove(verts, verts + skip * 3, sizeof(float) * 3 * static_cast<std::size_t>(n));
        std::memmove(flags, flags + skip, static_cast<std::size_t>(n));
        std::memmove(polys, polys + skip, sizeof(dtPolyRef) * static_cast<std::size_t>(n));
    }
    return n;
}

}  // namespace ga::nav::detail
