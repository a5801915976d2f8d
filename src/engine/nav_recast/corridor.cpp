#include "engine/nav_recast/corridor.hpp"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ga::nav::detail {
namespace {

constexpr float kNearStart = 0.01f;
// Polygons a single surface move may cross.
constexpr int kMaxVisited = 16;

float flat_height_of(const auto& tile, const dtPoly& poly, std::size_t index) {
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
bool ends_inside(const NavMesh& mesh, dtPolyRef ref, const float* from, const float* to) {
    if (ref == 0 || !dtVisfinite(from) || !dtVisfinite(to)) return false;
    unsigned int salt = 0, t = 0, p = 0;
    mesh.decodePolyId(ref, salt, t, p);
    if (t >= static_cast<unsigned int>(mesh.getMaxTiles())) return false;
    const auto* tile = mesh.getTile(static_cast<int>(t));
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

// Detour's dtMergeCorridorStartMoved and dtMergeCorridorEndMoved, step for
// step (the web build has Detour's headers but not its compiled corridor
// code). The furthest polygon the path and the visited list share is found
// with the visited list scanned from its end, keeping the earliest match.
int merge_start_moved(dtPolyRef* path, int npath, int max_path, const dtPolyRef* visited, int nvisited) {
    int furthest_path = -1;
    int furthest_visited = -1;
    for (int i = npath - 1; i >= 0 && furthest_path < 0; --i) {
        for (int j = nvisited - 1; j >= 0; --j) {
            if (path[i] == visited[j]) {
                furthest_path = i;
                furthest_visited = j;
            }
        }
    }
    if (furthest_path < 0) return npath;
    // The visited polygons, last first, then the path beyond the shared one.
    const int req = nvisited - furthest_visited;
    const int orig = std::min(furthest_path + 1, npath);
    int size = std::max(0, npath - orig);
    if (req + size > max_path) size = max_path - req;
    if (size > 0) std::memmove(path + req, path + orig, sizeof(dtPolyRef) * static_cast<std::size_t>(size));
    for (int i = 0; i < req; ++i) path[i] = visited[(nvisited - 1) - i];
    return req + size;
}

int merge_end_moved(dtPolyRef* path, int npath, int max_path, const dtPolyRef* visited, int nvisited) {
    int furthest_path = -1;
    int furthest_visited = -1;
    for (int i = 0; i < npath && furthest_path < 0; ++i) {
        for (int j = nvisited - 1; j >= 0; --j) {
            if (path[i] == visited[j]) {
                furthest_path = i;
                furthest_visited = j;
            }
        }
    }
    if (furthest_path < 0) return npath;
    // The path up to the shared polygon, then the rest of the visit.
    const int ppos = furthest_path + 1;
    const int vpos = furthest_visited + 1;
    const int count = std::min(nvisited - vpos, max_path - ppos);
    if (count > 0) std::memcpy(path + ppos, visited + vpos, sizeof(dtPolyRef) * static_cast<std::size_t>(count));
    return ppos + count;
}

void FlatFloors::build(const NavMesh& mesh) {
    tiles_.assign(static_cast<std::size_t>(mesh.getMaxTiles()), {});
    for (int t = 0; t < mesh.getMaxTiles(); ++t) {
        const auto* tile = mesh.getTile(t);
        if (tile == nullptr || tile->header == nullptr) continue;
        std::vector<float>& heights = tiles_[static_cast<std::size_t>(t)];
        heights.resize(static_cast<std::size_t>(tile->header->polyCount));
        for (std::size_t p = 0; p < heights.size(); ++p) heights[p] = flat_height_of(*tile, tile->polys[p], p);
    }
}

bool FlatFloors::height(const NavMesh& mesh, dtPolyRef ref, float& h) const {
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

bool Corridor::move_position(const float* npos, NavQuery& query, const NavFilter& filter, const FlatFloors& flat) {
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
        count_ = merge_start_moved(path_.data(), count_, kMaxPath, visited, visited_count);
    }
    // Onto the surface of the polygon it now stands on (kept as it was where
    // the detail mesh has no height there).
    float h = pos_[1];
    if (!flat.height(*query.getAttachedNavMesh(), path_[0], h)) query.getPolyHeight(path_[0], result, &h);
    result[1] = h;
    dtVcopy(pos_, result);
    return true;
}

bool Corridor::move_target(const float* npos, NavQuery& query, const NavFilter& filter) {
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
    count_ = merge_end_moved(path_.data(), count_, kMaxPath, visited, visited_count);
    dtVcopy(target_, result);
    return true;
}

int Corridor::find_corners(float* verts, unsigned char* flags, dtPolyRef* polys, int max_corners,
                           const NavQuery& query) const {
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
