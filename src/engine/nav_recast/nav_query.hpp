// The navmesh, query and filter types the crowd (crowd.hpp, corridor.hpp)
// moves agents over. Natively they are Detour's own. The web build reaches
// Detour inside the @recast-navigation package's module, so there they are
// stand-ins with the same calls over it (engine/nav_web/web_query.hpp).
// Picked when compiling, so the crowd's per-frame calls stay direct calls.
// Internal to ga_nav_recast.
#pragma once

#include <DetourNavMesh.h>

#ifdef __EMSCRIPTEN__
#include "engine/nav_web/web_query.hpp"
#else
#include <DetourNavMeshQuery.h>
#endif

namespace ga::nav::detail {

#ifdef __EMSCRIPTEN__
using NavMesh = web::TileMesh;
using NavQuery = web::NavQuery;
using NavFilter = web::QueryFilter;
#else
using NavMesh = dtNavMesh;
using NavQuery = dtNavMeshQuery;
using NavFilter = dtQueryFilter;
#endif

}  // namespace ga::nav::detail
