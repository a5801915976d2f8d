#include "engine/nav_web/web_query.hpp"

#include <DetourCommon.h>
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <utility>

// Each call hands nav_web.js pointers into our heap; it copies the inputs
// into the package's heap, runs the package's query of `world`'s current
// mesh and copies the results back. Statuses are Detour's, bit for bit.

// clang-format off
EM_JS(unsigned int, ga_navq_find_path,
      (int world, dtPolyRef start_ref, dtPolyRef end_ref, const float* start, const float* end, dtPolyRef* path,
       int* count, int max_path),
      { return gaNav.findPath(world, start_ref, end_ref, start, end, path, count, max_path); });
EM_JS(unsigned int, ga_navq_find_straight_path,
      (int world, const float* start, const float* end, const dtPolyRef* path, int path_size, float* corners,
       unsigned char* flags, dtPolyRef* refs, int* count, int max_corners, int options),
      {
          return gaNav.findStraightPath(world, start, end, path, path_size, corners, flags, refs, count, max_corners,
                                        options);
      });
EM_JS(unsigned int, ga_navq_move_along_surface,
      (int world, dtPolyRef start_ref, const float* start, const float* end, float* result, dtPolyRef* visited,
       int* count, int max_visited),
      { return gaNav.moveAlongSurface(world, start_ref, start, end, result, visited, count, max_visited); });
EM_JS(unsigned int, ga_navq_closest_point_on_poly,
      (int world, dtPolyRef ref, const float* pos, float* closest, bool* over),
      { return gaNav.closestPointOnPoly(world, ref, pos, closest, over); });
EM_JS(unsigned int, ga_navq_poly_height, (int world, dtPolyRef ref, const float* pos, float* height),
      { return gaNav.polyHeight(world, ref, pos, height); });
// clang-format on

namespace ga::nav::web {
namespace {

// Where dtNavMesh::addTile finds each part of a tile in its bytes.
std::size_t part(int bytes) { return static_cast<std::size_t>(dtAlign4(bytes)); }

}  // namespace

bool TileMesh::load(std::vector<unsigned char> data, unsigned int poly_bits) {
    tile_ = {};
    data_ = std::move(data);
    if (data_.size() < sizeof(dtMeshHeader)) return false;
    const auto* header = reinterpret_cast<const dtMeshHeader*>(data_.data());
    if (header->magic != DT_NAVMESH_MAGIC || header->version != DT_NAVMESH_VERSION || header->polyCount <= 0 ||
        header->vertCount < 0 || header->maxLinkCount < 0 || header->detailMeshCount < 0 ||
        header->detailVertCount < 0) {
        return false;
    }
    // A single-tile mesh gives polygon indices exactly the bits its count needs.
    if (poly_bits != dtIlog2(dtNextPow2(static_cast<unsigned int>(header->polyCount)))) return false;
    const std::size_t verts = part(static_cast<int>(sizeof(dtMeshHeader)));
    const std::size_t polys = verts + part(static_cast<int>(sizeof(float)) * 3 * header->vertCount);
    const std::size_t links = polys + part(static_cast<int>(sizeof(dtPoly)) * header->polyCount);
    const std::size_t details = links + part(static_cast<int>(sizeof(dtLink)) * header->maxLinkCount);
    const std::size_t detail_verts = details + part(static_cast<int>(sizeof(dtPolyDetail)) * header->detailMeshCount);
    const std::size_t end = detail_verts + part(static_cast<int>(sizeof(float)) * 3 * header->detailVertCount);
    if (end > data_.size()) return false;
    const unsigned char* base = data_.data();
    tile_.header = header;
    tile_.verts = reinterpret_cast<const float*>(base + verts);
    tile_.polys = reinterpret_cast<const dtPoly*>(base + polys);
    tile_.detailMeshes = header->detailMeshCount > 0 ? reinterpret_cast<const dtPolyDetail*>(base + details) : nullptr;
    tile_.detailVerts = reinterpret_cast<const float*>(base + detail_verts);
    poly_bits_ = poly_bits;
    return true;
}

// As dtNavMesh::decodePolyId with no tile bits (one tile).
void TileMesh::decodePolyId(dtPolyRef ref, unsigned int& salt, unsigned int& it, unsigned int& ip) const {
    const unsigned int salt_bits = std::min(31u, 32u - poly_bits_);
    salt = (ref >> poly_bits_) & ((1u << salt_bits) - 1u);
    it = 0;
    ip = ref & ((1u << poly_bits_) - 1u);
}

dtStatus NavQuery::findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                            const QueryFilter*, dtPolyRef* path, int* pathCount, int maxPath) const {
    return ga_navq_find_path(world_, startRef, endRef, startPos, endPos, path, pathCount, maxPath);
}

dtStatus NavQuery::findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathSize,
                                    float* straightPath, unsigned char* straightPathFlags, dtPolyRef* straightPathRefs,
                                    int* straightPathCount, int maxStraightPath, int options) const {
    return ga_navq_find_straight_path(world_, startPos, endPos, path, pathSize, straightPath, straightPathFlags,
                                      straightPathRefs, straightPathCount, maxStraightPath, options);
}

dtStatus NavQuery::moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos, const QueryFilter*,
                                    float* resultPos, dtPolyRef* visited, int* visitedCount, int maxVisitedSize) const {
    return ga_navq_move_along_surface(world_, startRef, startPos, endPos, resultPos, visited, visitedCount,
                                      maxVisitedSize);
}

dtStatus NavQuery::closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest, bool* posOverPoly) const {
    return ga_navq_closest_point_on_poly(world_, ref, pos, closest, posOverPoly);
}

dtStatus NavQuery::getPolyHeight(dtPolyRef ref, const float* pos, float* height) const {
    return ga_navq_poly_height(world_, ref, pos, height);
}

}  // namespace ga::nav::web
