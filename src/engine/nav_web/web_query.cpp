/*
 * Answers navigation queries by forwarding them to a navmesh held on the JavaScript side, and
 * keeps a second, read-only view of the same tile in C++ memory. load_navmesh ties the two
 * together: it loads the tile into the package, receives a handle and the polygon index width,
 * then lets TileMesh lay typed pointers over its own copy of the bytes. NavQuery carries the
 * handle into each query and gives it back on destruction. Failure text waits in gaNav.lastError
 * until take_error collects it, so it must be read before another failure overwrites it.
 */
#include "engine/nav_web/web_query.hpp"

#include "engine/nav_recast/mesh_point_search.hpp"
#include "engine/nav_recast/recast_bake.hpp"

#include <DetourCommon.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

// Each call hands nav_web.js pointers into our heap; it copies the inputs
// into the package's heap, runs the package's query over the navmesh it
// holds as `mesh` and copies the results back. Statuses are Detour's, bit
// for bit.

// clang-format off
EM_JS(int, ga_navq_load, (const unsigned char* tile, int size, int query_nodes, int* poly_bits), {
    var made = gaNav.loadMesh(HEAPU8.slice(tile, tile + size), query_nodes);
    if (typeof made === 'string') {
        // A string from loadMesh means failure. The text is parked for take_error, and the 0
        // returned next is what load_navmesh tests, so 0 can't serve as a handle.
        gaNav.lastError = made;
        return 0;
    }
    HEAP32[poly_bits >> 2] = made.polyBits;
    return made.id;
});
EM_JS(void, ga_navq_drop, (int mesh), { gaNav.dropMesh(mesh); });
// Counts the terminating zero, so the result is at least 1 even when no error is held.
EM_JS(int, ga_navq_error_size, (), { return lengthBytesUTF8(gaNav.lastError || "") + 1; });
EM_JS(void, ga_navq_take_error, (char* out, int size), {
    stringToUTF8(gaNav.lastError || "", out, size);
    gaNav.lastError = "";
});

EM_JS(unsigned int, ga_navq_find_nearest_poly,
      (int mesh, const float* center, const float* half, int include, int exclude, dtPolyRef* ref, float* point),
      { return gaNav.findNearestPoly(mesh, center, half, include, exclude, ref, point); });
EM_JS(unsigned int, ga_navq_find_path,
      (int mesh, dtPolyRef start_ref, dtPolyRef end_ref, const float* start, const float* end, int include,
       int exclude, dtPolyRef* path, int* count, int max_path),
      { return gaNav.findPath(mesh, start_ref, end_ref, start, end, include, exclude, path, count, max_path); });
EM_JS(unsigned int, ga_navq_find_straight_path,
      (int mesh, const float* start, const float* end, const dtPolyRef* path, int path_size, float* corners,
       unsigned char* flags, dtPolyRef* refs, int* count, int max_corners, int options),
      {
          return gaNav.findStraightPath(mesh, start, end, path, path_size, corners, flags, refs, count, max_corners,
                                        options);
      });
EM_JS(unsigned int, ga_navq_move_along_surface,
      (int mesh, dtPolyRef start_ref, const float* start, const float* end, int include, int exclude, float* result,
       dtPolyRef* visited, int* count, int max_visited),
      {
          return gaNav.moveAlongSurface(mesh, start_ref, start, end, include, exclude, result, visited, count,
                                        max_visited);
      });
// Here over is the address of a single byte, unlike the 4-byte floats and refs behind the other
// pointers.
EM_JS(unsigned int, ga_navq_closest_point_on_poly,
      (int mesh, dtPolyRef ref, const float* pos, float* closest, bool* over),
      { return gaNav.closestPointOnPoly(mesh, ref, pos, closest, over); });
EM_JS(unsigned int, ga_navq_poly_height, (int mesh, dtPolyRef ref, const float* pos, float* height),
      { return gaNav.polyHeight(mesh, ref, pos, height); });

// The mesh point searches of mesh_point_search.hpp; out: ref, x, y, z.
EM_JS(int, ga_navq_on_vertical_line, (int mesh, float x, float y, float z, int include, int exclude, double* out), {
    var r = [ 0, 0, 0, 0 ];
    if (!gaNav.onVerticalLine(mesh, [ x, y, z ], include, exclude, r)) return 0;
    HEAPF64.set(r, out >> 3);
    return 1;
});
// Writes four doubles, so out must be 8-byte aligned for the shift by 3. On a miss it returns
// before touching out, which leaves the caller's array uninitialised.
EM_JS(int, ga_navq_horizontally_nearest,
      (int mesh, float x, float y, float z, int include, int exclude, double* out), {
    var r = [ 0, 0, 0, 0 ];
    if (!gaNav.horizontallyNearest(mesh, [ x, y, z ], include, exclude, r)) return 0;
    HEAPF64.set(r, out >> 3);
    return 1;
});
// clang-format on

namespace ga::nav::web {
namespace {

// Where dtNavMesh::addTile finds each part of a tile in its bytes.
std::size_t part(int bytes) { return static_cast<std::size_t>(dtAlign4(bytes)); }

}  // namespace

// Checks the header, then the index width, then the total size, and only then publishes pointers.
// After a false return getTile(0) gives null, because the view was cleared at the start and its
// header is still unset.
bool TileMesh::load(std::vector<unsigned char> data, unsigned int poly_bits) {
    // Cleared before data_ is replaced, since the old pointers refer to the old buffer.
    tile_ = {};
    data_ = std::move(data);
    // The header fields may be read only once the buffer is known to hold a whole header.
    if (data_.size() < sizeof(dtMeshHeader)) return false;
    const auto* header = reinterpret_cast<const dtMeshHeader*>(data_.data());
    // Negative counts would move the offsets below backwards, so they are refused here. At least
    // one polygon is required as well, which also keeps zero out of the power-of-two rounding
    // below.
    if (header->magic != DT_NAVMESH_MAGIC || header->version != DT_NAVMESH_VERSION || header->polyCount <= 0 ||
        header->vertCount < 0 || header->maxLinkCount < 0 || header->detailMeshCount < 0 ||
        header->detailVertCount < 0) {
        return false;
    }
    // A single-tile mesh gives polygon indices exactly the bits its count needs.
    if (poly_bits != dtIlog2(dtNextPow2(static_cast<unsigned int>(header->polyCount)))) return false;
    // Offsets follow Detour's order of parts: header, vertices, polygons, links, detail meshes,
    // detail vertices. Each part is rounded up to a multiple of 4 bytes, and each offset is the
    // previous one plus that part's size. With 10 vertices of three floats, the polygons start 120
    // bytes after the vertices. Links are not exposed in the view, but their size is needed to
    // find what follows them.
    const std::size_t verts = part(static_cast<int>(sizeof(dtMeshHeader)));
    const std::size_t polys = verts + part(static_cast<int>(sizeof(float)) * 3 * header->vertCount);
    const std::size_t links = polys + part(static_cast<int>(sizeof(dtPoly)) * header->polyCount);
    const std::size_t details = links + part(static_cast<int>(sizeof(dtLink)) * header->maxLinkCount);
    const std::size_t detail_verts = details + part(static_cast<int>(sizeof(dtPolyDetail)) * header->detailMeshCount);
    const std::size_t end = detail_verts + part(static_cast<int>(sizeof(float)) * 3 * header->detailVertCount);
    // Detail vertices are the last part read here, so the check ends with them; whatever follows
    // in the tile is not measured.
    if (end > data_.size()) return false;
    const unsigned char* base = data_.data();
    // These pointers borrow from data_, so they hold only as long as that buffer is neither
    // resized nor replaced.
    tile_.header = header;
    tile_.verts = reinterpret_cast<const float*>(base + verts);
    tile_.polys = reinterpret_cast<const dtPoly*>(base + polys);
    // Null tells a reader that the tile has no detail meshes, where a plain offset would point at
    // the next part.
    tile_.detailMeshes = header->detailMeshCount > 0 ? reinterpret_cast<const dtPolyDetail*>(base + details) : nullptr;
    tile_.detailVerts = reinterpret_cast<const float*>(base + detail_verts);
    poly_bits_ = poly_bits;
    return true;
}

// As dtNavMesh::decodePolyId with no tile bits (one tile).
void TileMesh::decodePolyId(dtPolyRef ref, unsigned int& salt, unsigned int& it, unsigned int& ip) const {
    // The index fills the low bits and the salt the rest. For 100 polygons poly_bits_ is 7, which
    // leaves 25 salt bits, and ref 133 splits into salt 1 and index 5. A tile of one polygon has 0
    // index bits; the cap of 31 then keeps the shift below the 32-bit width, where it would be
    // undefined.
    const unsigned int salt_bits = std::min(31u, 32u - poly_bits_);
    salt = (ref >> poly_bits_) & ((1u << salt_bits) - 1u);
    it = 0;
    ip = ref & ((1u << poly_bits_) - 1u);
}

NavQuery::~NavQuery() { ga_navq_drop(handle_); }

// The filter object itself never crosses to JavaScript, only its two flag words, so a change to
// the filter takes effect with the next call.
dtStatus NavQuery::findNearestPoly(const float* center, const float* halfExtents, const QueryFilter* filter,
                                   dtPolyRef* nearestRef, float* nearestPt) const {
    return ga_navq_find_nearest_poly(handle_, center, halfExtents, filter->getIncludeFlags(), filter->getExcludeFlags(),
                                     nearestRef, nearestPt);
}

dtStatus NavQuery::findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                            const QueryFilter* filter, dtPolyRef* path, int* pathCount, int maxPath) const {
    return ga_navq_find_path(handle_, startRef, endRef, startPos, endPos, filter->getIncludeFlags(),
                             filter->getExcludeFlags(), path, pathCount, maxPath);
}

// Takes no filter, because the polygons to cross were already chosen when path was made. The
// corner, flag and ref arrays share the one limit maxStraightPath, and a corner takes three
// floats.
dtStatus NavQuery::findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathSize,
                                    float* straightPath, unsigned char* straightPathFlags, dtPolyRef* straightPathRefs,
                                    int* straightPathCount, int maxStraightPath, int options) const {
    return ga_navq_find_straight_path(handle_, startPos, endPos, path, pathSize, straightPath, straightPathFlags,
                                      straightPathRefs, straightPathCount, maxStraightPath, options);
}

dtStatus NavQuery::moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos,
                                    const QueryFilter* filter, float* resultPos, dtPolyRef* visited, int* visitedCount,
                                    int maxVisitedSize) const {
    return ga_navq_move_along_surface(handle_, startRef, startPos, endPos, filter->getIncludeFlags(),
                                      filter->getExcludeFlags(), resultPos, visited, visitedCount, maxVisitedSize);
}

dtStatus NavQuery::closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest, bool* posOverPoly) const {
    return ga_navq_closest_point_on_poly(handle_, ref, pos, closest, posOverPoly);
}

dtStatus NavQuery::getPolyHeight(dtPolyRef ref, const float* pos, float* height) const {
    return ga_navq_poly_height(handle_, ref, pos, height);
}

}  // namespace ga::nav::web

namespace ga::nav::detail {
namespace {

std::string take_error() {
    std::string text(static_cast<std::size_t>(ga_navq_error_size()), '\0');
    ga_navq_take_error(text.data(), static_cast<int>(text.size()));
    text.resize(text.find('\0'));
    return text;
}

// Reads out only when found is non-zero. The ref travels as a double because a double holds any
// 32-bit integer exactly, while a float would turn 16777217 into 16777216.
std::optional<MeshPoint> mesh_point(int found, const double out[4]) {
    if (!found) return std::nullopt;
    return MeshPoint{static_cast<dtPolyRef>(out[0]),
                     {static_cast<float>(out[1]), static_cast<float>(out[2]), static_cast<float>(out[3])}};
}

bool finite(const ga::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// Sets mesh and query only on full success; on failure both keep what they held and error says
// why. The tile's bytes are copied on both sides, so the caller's span need not outlive the call.
bool load_navmesh(std::span<const unsigned char> tile, int query_nodes, NavMeshOwner& mesh, NavQueryOwner& query,
                  std::string& error) {
    int poly_bits = 0;
    const int handle = ga_navq_load(tile.data(), static_cast<int>(tile.size()), query_nodes, &poly_bits);
    if (handle == 0) {
        error = take_error();
        return false;
    }
    auto loaded = std::make_unique<web::TileMesh>();
    // Made before the layout check so that it owns the handle: if the check fails, its destructor
    // drops the navmesh from the package.
    auto over = std::make_unique<web::NavQuery>(handle, *loaded);
    if (!loaded->load({tile.begin(), tile.end()}, static_cast<unsigned int>(poly_bits))) {
        error = "bake: the navmesh tile is not laid out as this build's Detour headers describe";
        return false;
    }
    // The query stores the address of this TileMesh, so mesh must outlive any use of
    // getAttachedNavMesh.
    mesh = std::move(loaded);
    query = std::move(over);
    return true;
}

// A point with a NaN or infinite coordinate is answered as not found, without a call into
// JavaScript.
std::optional<MeshPoint> on_vertical_line(const NavQuery& query, const ga::Vec3& p, const NavFilter& filter) {
    if (!finite(p)) return std::nullopt;
    double out[4];
    return mesh_point(ga_navq_on_vertical_line(query.handle(), p.x, p.y, p.z, filter.getIncludeFlags(),
                                               filter.getExcludeFlags(), out),
                      out);
}

std::optional<MeshPoint> horizontally_nearest(const NavQuery& query, const ga::Vec3& p, const NavFilter& filter) {
    if (!finite(p)) return std::nullopt;
    double out[4];
    return mesh_point(ga_navq_horizontally_nearest(query.handle(), p.x, p.y, p.z, filter.getIncludeFlags(),
                                                   filter.getExcludeFlags(), out),
                      out);
}

}  // namespace ga::nav::detail
