// The navmesh, query and filter types the navigation world (nav_world.cpp)
// and its crowd (crowd.hpp, corridor.hpp) work over, and the owning pointers
// a world keeps them in. Natively they are Detour's own. The web build
// reaches Detour inside the @recast-navigation package's module, so there
// they are stand-ins with the same calls over it
// (engine/nav_web/web_query.hpp). Picked when compiling, so the crowd's
// per-frame calls stay direct calls. Internal to ga_nav_recast.
#pragma once

#include <DetourNavMesh.h>

#ifdef __EMSCRIPTEN__
#include <memory>

#include "engine/nav_web/web_query.hpp"
#else
#include <DetourNavMeshQuery.h>

#include "engine/nav_recast/detour_handles.hpp"
#endif

namespace ga::nav::detail {

#ifdef __EMSCRIPTEN__
using NavMesh = web::TileMesh;
using NavQuery = web::NavQuery;
using NavFilter = web::QueryFilter;
using NavMeshOwner = std::unique_ptr<web::TileMesh>;
using NavQueryOwner = std::unique_ptr<web::NavQuery>;
#else
using NavMesh = dtNavMesh;
using NavQuery = dtNavMeshQuery;
using NavFilter = dtQueryFilter;
using NavMeshOwner = NavMeshPtr;
using NavQueryOwner = NavMeshQueryPtr;
#endif

}  // namespace ga::nav::detail
