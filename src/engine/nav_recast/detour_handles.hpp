// Owning pointers for the Recast/Detour objects the backend allocates, each
// freed with the library's own matching free function. Internal to
// ga_nav_recast; the public headers never include Recast or Detour.
#pragma once

#include <memory>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

namespace ga::nav::detail {

template <typename T, void (*Free)(T*)>
struct LibraryDeleter {
    void operator()(T* p) const { Free(p); }
};

using NavMeshPtr = std::unique_ptr<dtNavMesh, LibraryDeleter<dtNavMesh, dtFreeNavMesh>>;
using NavMeshQueryPtr = std::unique_ptr<dtNavMeshQuery, LibraryDeleter<dtNavMeshQuery, dtFreeNavMeshQuery>>;

using HeightfieldPtr = std::unique_ptr<rcHeightfield, LibraryDeleter<rcHeightfield, rcFreeHeightField>>;
using CompactHeightfieldPtr =
    std::unique_ptr<rcCompactHeightfield, LibraryDeleter<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContourSetPtr = std::unique_ptr<rcContourSet, LibraryDeleter<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, LibraryDeleter<rcPolyMesh, rcFreePolyMesh>>;
using PolyMeshDetailPtr = std::unique_ptr<rcPolyMeshDetail, LibraryDeleter<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

}  // namespace ga::nav::detail
