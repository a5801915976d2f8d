# FindRecast
# ----------
# Finds the Recast/Detour navigation libraries as Debian's librecast-dev ships
# them: headers in <prefix>/include/recastnavigation, shared libraries
# libRecast, libDetour and libDetourCrowd, and no CMake package or .pc file.
#
# Imported targets (GLOBAL, so tests and benchmarks in sibling folders can
# link them through a library that uses them):
#   Recast::Recast        voxelisation and polygon mesh building
#   Recast::Detour        navmesh data, queries (links nothing else)
#   Recast::DetourCrowd   crowd steering (links Recast::Detour)
#
# Result variables: Recast_FOUND, Recast_INCLUDE_DIR, Recast_<lib>_LIBRARY.
#
# Recast has no version macro and Debian packs a git snapshot, so a version
# number would be a guess. Instead the module compiles and links a probe that
# uses the newest entry points the engine depends on (the DetourCrowd
# per-agent query filters and target states, the rcRasterizeTriangles that
# reports failure, the findNearestPoly that tells whether the point is over
# the polygon, layer partitioning). That is the 1.5.1 API of early 2021;
# anything older fails here with a clear message instead of later in a
# compile error. A second probe runs a tiny program to check that the library
# was built with 32-bit dtPolyRef like the headers say: a library built with
# DT_POLYREF64 would silently corrupt every polygon reference we pass it.

include(FindPackageHandleStandardArgs)
include(CheckCXXSourceCompiles)
include(CheckCXXSourceRuns)
include(CMakePushCheckState)

find_path(Recast_INCLUDE_DIR
    NAMES Recast.h DetourCrowd.h
    PATH_SUFFIXES recastnavigation)

find_library(Recast_Recast_LIBRARY NAMES Recast)
find_library(Recast_Detour_LIBRARY NAMES Detour)
find_library(Recast_DetourCrowd_LIBRARY NAMES DetourCrowd)

if(Recast_INCLUDE_DIR AND Recast_Recast_LIBRARY AND Recast_Detour_LIBRARY
   AND Recast_DetourCrowd_LIBRARY)
    cmake_push_check_state(RESET)
    set(CMAKE_REQUIRED_QUIET ON)
    set(CMAKE_REQUIRED_INCLUDES "${Recast_INCLUDE_DIR}")
    set(CMAKE_REQUIRED_LIBRARIES
        "${Recast_DetourCrowd_LIBRARY}" "${Recast_Detour_LIBRARY}" "${Recast_Recast_LIBRARY}")
    check_cxx_source_compiles([=[
        #include <Recast.h>
        #include <DetourNavMesh.h>
        #include <DetourNavMeshBuilder.h>
        #include <DetourNavMeshQuery.h>
        #include <DetourCrowd.h>
        static_assert(sizeof(dtPolyRef) == 4, "32-bit polygon references expected");
        int main() {
            rcContext ctx(false);
            rcHeightfield* hf = rcAllocHeightfield();
            const float v[9] = {0, 0, 0, 0, 0, 1, 1, 0, 0};
            const int t[3] = {0, 1, 2};
            unsigned char a[1] = {RC_NULL_AREA};
            const bool rasterised = rcRasterizeTriangles(&ctx, v, 3, t, a, 1, *hf, 1);
            rcCompactHeightfield* chf = rcAllocCompactHeightfield();
            const bool layered = rcBuildLayerRegions(&ctx, *chf, 0, 8);
            rcFreeCompactHeightfield(chf);
            rcFreeHeightField(hf);

            dtCrowd* crowd = dtAllocCrowd();
            dtQueryFilter* filter = crowd->getEditableFilter(DT_CROWD_MAX_QUERY_FILTER_TYPE - 1);
            dtCrowdAgentParams params{};
            params.queryFilterType = 0;
            const int pending = DT_CROWDAGENT_TARGET_WAITING_FOR_PATH + DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE;
            dtNavMeshQuery* query = dtAllocNavMeshQuery();
            bool over = false;
            const float half[3] = {1, 1, 1};
            dtPolyRef ref = 0;
            float point[3];
            query->findNearestPoly(v, half, filter, &ref, point, &over);
            dtFreeNavMeshQuery(query);
            dtFreeCrowd(crowd);
            return (rasterised && layered && over) ? pending : 0;
        }
    ]=] Recast_API_PROBE)
    # With 32-bit references, 2^14 tiles of 2^10 polygons leave fewer than the
    # 10 salt bits Detour insists on, so init must fail; a 64-bit build has
    # fixed bit widths and accepts it.
    check_cxx_source_runs([=[
        #include <DetourNavMesh.h>
        int main() {
            dtNavMeshParams p{};
            p.tileWidth = 1.0f;
            p.tileHeight = 1.0f;
            p.maxTiles = 1 << 14;
            p.maxPolys = 1 << 10;
            dtNavMesh* mesh = dtAllocNavMesh();
            const bool accepted = dtStatusSucceed(mesh->init(&p));
            dtFreeNavMesh(mesh);
            return accepted ? 1 : 0;
        }
    ]=] Recast_POLYREF32_PROBE)
    cmake_pop_check_state()
endif()

find_package_handle_standard_args(Recast
    REQUIRED_VARS Recast_INCLUDE_DIR Recast_Recast_LIBRARY Recast_Detour_LIBRARY
                  Recast_DetourCrowd_LIBRARY Recast_API_PROBE Recast_POLYREF32_PROBE
    REASON_FAILURE_MESSAGE
        "needs the Recast/Detour 1.5.1 API or newer with 32-bit dtPolyRef (Debian: librecast-dev)")

if(Recast_FOUND)
    mark_as_advanced(Recast_INCLUDE_DIR Recast_Recast_LIBRARY Recast_Detour_LIBRARY
                     Recast_DetourCrowd_LIBRARY)
    if(NOT TARGET Recast::Recast)
        add_library(Recast::Recast UNKNOWN IMPORTED GLOBAL)
        set_target_properties(Recast::Recast PROPERTIES
            IMPORTED_LOCATION "${Recast_Recast_LIBRARY}"
            INTERFACE_INCLUDE_DIRECTORIES "${Recast_INCLUDE_DIR}")
    endif()
    if(NOT TARGET Recast::Detour)
        add_library(Recast::Detour UNKNOWN IMPORTED GLOBAL)
        set_target_properties(Recast::Detour PROPERTIES
            IMPORTED_LOCATION "${Recast_Detour_LIBRARY}"
            INTERFACE_INCLUDE_DIRECTORIES "${Recast_INCLUDE_DIR}")
    endif()
    if(NOT TARGET Recast::DetourCrowd)
        add_library(Recast::DetourCrowd UNKNOWN IMPORTED GLOBAL)
        set_target_properties(Recast::DetourCrowd PROPERTIES
            IMPORTED_LOCATION "${Recast_DetourCrowd_LIBRARY}"
            INTERFACE_INCLUDE_DIRECTORIES "${Recast_INCLUDE_DIR}"
            INTERFACE_LINK_LIBRARIES Recast::Detour)
    endif()
endif()
