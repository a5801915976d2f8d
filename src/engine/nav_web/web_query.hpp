// The web build's stand-ins for the Detour types the navigation world and
// its crowd use (engine/nav_recast/nav_query.hpp picks them): the navmesh
// query is a navmesh and query of the @recast-navigation package, one call
// into nav_web.js a query, with dtNavMeshQuery's arguments and results; the
// navmesh is read from the tile's own bytes, as Detour lays a tile out in
// memory.
//
// Implements: the queries nav_world.cpp, crowd.cpp and corridor.cpp make
// (findNearestPoly, findPath, findStraightPath, moveAlongSurface,
// getPolyHeight, closestPointOnPoly), filters by include and exclude flags
// (every area costing its length), and the tile reads of the flat-floor
// table. Lacks: everything else. Costs: each query copies its points and
// polygon lists between our heap and the package's (a path of n polygons is
// n words each way); about 0.2 us a call on top of Detour's own work.
#pragma once

#include <DetourNavMesh.h>

#include <cstddef>
#include <vector>

namespace ga::nav::web {

// Which polygons a query passes, by their flags (as dtQueryFilter's; every
// area costs its length). The default passes every polygon.
class QueryFilter {
public:
    unsigned short getIncludeFlags() const { return include_; }
    unsigned short getExcludeFlags() const { return exclude_; }
    void setIncludeFlags(unsigned short flags) { include_ = flags; }
    void setExcludeFlags(unsigned short flags) { exclude_ = flags; }

private:
    unsigned short include_ = 0xffff;
    unsigned short exclude_ = 0;
};

// The parts of a dtMeshTile the crowd reads.
struct TileView {
    const dtMeshHeader* header = nullptr;
    const dtPoly* polys = nullptr;
    const float* verts = nullptr;
    const dtPolyDetail* detailMeshes = nullptr;
    const float* detailVerts = nullptr;
};

// A navmesh of one tile (as the bake makes it), read from that tile's bytes.
class TileMesh {
public:
    // Takes the tile's bytes and the number of bits a polygon index takes in
    // a polygon ref of the mesh they were loaded into. False if they are not
    // a tile of the layout this build's Detour headers describe.
    bool load(std::vector<unsigned char> data, unsigned int poly_bits);

    int getMaxTiles() const { return 1; }
    const TileView* getTile(int i) const { return i == 0 && tile_.header != nullptr ? &tile_ : nullptr; }
    void decodePolyId(dtPolyRef ref, unsigned int& salt, unsigned int& it, unsigned int& ip) const;

private:
    std::vector<unsigned char> data_;
    TileView tile_;
    unsigned int poly_bits_ = 0;
};

// The query over one navmesh loaded into the package (load_navmesh makes
// both); dropping it drops that navmesh there.
class NavQuery {
public:
    NavQuery(int handle, const TileMesh& mesh) : handle_(handle), mesh_(&mesh) {}
    ~NavQuery();
    NavQuery(const NavQuery&) = delete;
    NavQuery& operator=(const NavQuery&) = delete;

    dtStatus findNearestPoly(const float* center, const float* halfExtents, const QueryFilter* filter,
                             dtPolyRef* nearestRef, float* nearestPt) const;
    dtStatus findPath(dtPolyRef startRef, dtPolyRef endRef, const float* startPos, const float* endPos,
                      const QueryFilter* filter, dtPolyRef* path, int* pathCount, int maxPath) const;
    dtStatus findStraightPath(const float* startPos, const float* endPos, const dtPolyRef* path, int pathSize,
                              float* straightPath, unsigned char* straightPathFlags, dtPolyRef* straightPathRefs,
                              int* straightPathCount, int maxStraightPath, int options = 0) const;
    dtStatus moveAlongSurface(dtPolyRef startRef, const float* startPos, const float* endPos, const QueryFilter* filter,
                              float* resultPos, dtPolyRef* visited, int* visitedCount, int maxVisitedSize) const;
    dtStatus closestPointOnPoly(dtPolyRef ref, const float* pos, float* closest, bool* posOverPoly) const;
    dtStatus getPolyHeight(dtPolyRef ref, const float* pos, float* height) const;
    const TileMesh* getAttachedNavMesh() const { return mesh_; }

    // The package's handle of the navmesh (nav_web.js).
    int handle() const { return handle_; }

private:
    int handle_;
    const TileMesh* mesh_;
};

}  // namespace ga::nav::web
