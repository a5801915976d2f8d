#include "engine/nav_recast/recast_bake.hpp"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <vector>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>

#include "engine/nav_recast/area_mapping.hpp"
#include "engine/nav_recast/detour_handles.hpp"

namespace ga::nav::detail {
namespace {

// Keeps Recast's first error message, so a failed step can say why.
class ErrorCapture final : public rcContext {
public:
    ErrorCapture() : rcContext(true) { enableTimer(false); }
    const std::string& first_error() const { return first_error_; }

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && first_error_.empty() && msg != nullptr && len > 0) {
            first_error_.assign(msg, static_cast<std::size_t>(len));
        }
    }

private:
    std::string first_error_;
};

// Recast's region and contour knobs, in world units so that changing the
// cell size keeps the meaning.
constexpr float kMinIslandArea = 1.0f;           // unit^2; smaller isolated floor pieces are dropped
constexpr float kMergeRegionArea = 6.0f;         // unit^2; regions below this merge into neighbours
constexpr float kMaxEdgeLength = 12.0f;          // units; long straight edges get split for better paths
constexpr float kMaxSimplificationError = 1.3f;  // cells; how far contours may stray from the voxel edge
constexpr float kDetailSampleCells = 6.0f;       // detail-height sample spacing, in cells
constexpr float kDetailMaxErrorCells = 1.0f;     // detail-height tolerance, in cell heights
constexpr int kVertsPerPolygon = 6;              // Detour's maximum

bool finite(const ga::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool validate_settings(const BakeSettings& s, std::string& error) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    auto non_negative = [](float v) { return std::isfinite(v) && v >= 0.0f; };
    if (!positive(s.cell_size) || !positive(s.cell_height)) {
        error = "bake settings: cell_size and cell_height must be positive";
    } else if (!non_negative(s.agent_radius) || !positive(s.agent_height) || !non_negative(s.agent_max_climb)) {
        error = "bake settings: agent radius and climb must be >= 0 and height > 0";
    } else if (!std::isfinite(s.agent_max_slope_deg) || s.agent_max_slope_deg < 0.0f ||
               s.agent_max_slope_deg >= 90.0f) {
        error = "bake settings: agent_max_slope_deg must be in [0, 90)";
    } else {
        return true;
    }
    return false;
}

bool validate_meshes(std::span<const AreaMesh> meshes, std::string& error) {
    if (meshes.empty()) {
        error = "bake: no geometry given";
        return false;
    }
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const AreaMesh& mesh = meshes[m];
        const std::string where = "bake: mesh " + std::to_string(m) + ": ";
        if (!is_valid_area_type(mesh.area)) {
            error =
                where + "area type " + std::to_string(mesh.area) + " is outside -1 .. " + std::to_string(kMaxAreaType);
            return false;
        }
        if (mesh.indices.size() % 3 != 0) {
            error = where + "index count " + std::to_string(mesh.indices.size()) + " is not a multiple of 3";
            return false;
        }
        if (mesh.vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3) ||
            mesh.indices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            error = where + "too many vertices or indices";
            return false;
        }
        for (const std::uint32_t index : mesh.indices) {
            if (index >= mesh.vertices.size()) {
                error = where + "index " + std::to_string(index) + " is out of range";
                return false;
            }
        }
        for (const ga::Vec3& v : mesh.vertices) {
            if (!finite(v)) {
                error = where + "vertex is not finite";
                return false;
            }
        }
    }
    return true;
}

struct RasterScratch {
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
};

bool is_degenerate(const ga::Vec3& a, const ga::Vec3& b, const ga::Vec3& c) {
    return !(ga::length(ga::cross(b - a, c - a)) > 1e-12f);
}

// Either facing counts: arena meshes come from modelling tools with mixed winding.
bool is_flat_enough(const ga::Vec3& a, const ga::Vec3& b, const ga::Vec3& c, float walkable_cos) {
    const ga::Vec3 n = ga::cross(b - a, c - a);
    return std::fabs(n.y) > walkable_cos * ga::length(n);
}

float slope_cos_limit(const BakeSettings& s) { return std::cos(s.agent_max_slope_deg / 180.0f * 3.14159265358979f); }

bool has_walkable_triangle(std::span<const AreaMesh> meshes, float cos_limit) {
    for (const AreaMesh& mesh : meshes) {
        if (mesh.area == kNotWalkable) {
            continue;
        }
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const ga::Vec3& a = mesh.vertices[mesh.indices[t]];
            const ga::Vec3& b = mesh.vertices[mesh.indices[t + 1]];
            const ga::Vec3& c = mesh.vertices[mesh.indices[t + 2]];
            if (!is_degenerate(a, b, c) && is_flat_enough(a, b, c, cos_limit)) {
                return true;
            }
        }
    }
    return false;
}

// Rasterises one mesh. Walkable meshes get their area where the slope
// allows (either facing counts: arena meshes come from modelling tools with
// mixed winding) and RC_NULL_AREA elsewhere; obstacles are all RC_NULL_AREA.
// Degenerate triangles cover no cells and are skipped. False if Recast failed.
bool rasterise(rcContext& ctx, const AreaMesh& mesh, float walkable_cos, int merge_threshold,
               rcHeightfield& heightfield, RasterScratch& scratch) {
    scratch.verts.clear();
    scratch.tris.clear();
    scratch.areas.clear();
    for (const ga::Vec3& v : mesh.vertices) {
        scratch.verts.insert(scratch.verts.end(), {v.x, v.y, v.z});
    }
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const ga::Vec3& a = mesh.vertices[mesh.indices[t]];
        const ga::Vec3& b = mesh.vertices[mesh.indices[t + 1]];
        const ga::Vec3& c = mesh.vertices[mesh.indices[t + 2]];
        if (is_degenerate(a, b, c)) {
            continue;
        }
        const bool walkable = mesh.area != kNotWalkable && is_flat_enough(a, b, c, walkable_cos);
        const unsigned char area = walkable ? recast_area(mesh.area) : kRecastNullArea;
        for (std::size_t k = 0; k < 3; ++k) {
            scratch.tris.push_back(static_cast<int>(mesh.indices[t + k]));
        }
        scratch.areas.push_back(area);
    }
    return scratch.areas.empty() ||
           rcRasterizeTriangles(&ctx, scratch.verts.data(), static_cast<int>(mesh.vertices.size()), scratch.tris.data(),
                                scratch.areas.data(), static_cast<int>(scratch.areas.size()), heightfield,
                                merge_threshold);
}

// The obstacle's volume, column by column: it is rasterised on its own into
// a heightfield over its footprint (aligned with the main grid), and in every
// column it touches one solid span from its lowest to its highest surface
// goes into the main heightfield. Rasterising its faces straight into the
// main field would only mark its shell, and a tall enough box would keep a
// walkable floor inside it. Each obstacle mesh is therefore taken as having
// no vertical gaps; arches and overhangs must come as several meshes.
bool carve_obstacle(rcContext& ctx, const AreaMesh& mesh, rcHeightfield& main, RasterScratch& scratch) {
    float lo_x = std::numeric_limits<float>::max(), lo_z = lo_x, hi_x = -lo_x, hi_z = -lo_x;
    for (const std::uint32_t index : mesh.indices) {
        const ga::Vec3& v = mesh.vertices[index];
        lo_x = std::min(lo_x, v.x);
        hi_x = std::max(hi_x, v.x);
        lo_z = std::min(lo_z, v.z);
        hi_z = std::max(hi_z, v.z);
    }
    if (lo_x > hi_x) {
        return true;  // no triangles
    }
    // One spare cell each side absorbs rounding against Recast's own cell maths.
    auto cell = [&](float world, float origin, int cells, int spare) {
        return std::clamp(static_cast<int>(std::floor((world - origin) / main.cs)) + spare, 0, cells - 1);
    };
    const int x0 = cell(lo_x, main.bmin[0], main.width, -1), x1 = cell(hi_x, main.bmin[0], main.width, 1);
    const int z0 = cell(lo_z, main.bmin[2], main.height, -1), z1 = cell(hi_z, main.bmin[2], main.height, 1);
    const float bmin[3] = {main.bmin[0] + static_cast<float>(x0) * main.cs, main.bmin[1],
                           main.bmin[2] + static_cast<float>(z0) * main.cs};
    const float bmax[3] = {main.bmin[0] + static_cast<float>(x1 + 1) * main.cs, main.bmax[1],
                           main.bmin[2] + static_cast<float>(z1 + 1) * main.cs};
    HeightfieldPtr own(rcAllocHeightfield());
    if (!own || !rcCreateHeightfield(&ctx, *own, x1 - x0 + 1, z1 - z0 + 1, bmin, bmax, main.cs, main.ch) ||
        !rasterise(ctx, mesh, 1.0f, 0, *own, scratch)) {
        return false;
    }
    for (int z = 0; z < own->height; ++z) {
        for (int x = 0; x < own->width; ++x) {
            const rcSpan* span = own->spans[x + z * own->width];
            if (span == nullptr) {
                continue;
            }
            unsigned int bottom = span->smin, top = span->smax;
            for (; span != nullptr; span = span->next) {
                bottom = std::min(bottom, static_cast<unsigned int>(span->smin));
                top = std::max(top, static_cast<unsigned int>(span->smax));
            }
            if (!rcAddSpan(&ctx, main, x0 + x, z0 + z, static_cast<unsigned short>(bottom),
                           static_cast<unsigned short>(top), kRecastNullArea, 0)) {
                return false;
            }
        }
    }
    return true;
}

// Walkable meshes go first, merging with a threshold of agent_max_climb so
// that touching walkable surfaces fuse (the higher area type wins).
// Obstacles go last with a threshold of 0: where an obstacle's solid span
// swallows a floor span, the merged span's top is the obstacle's and keeps
// RC_NULL_AREA, so the whole footprint is carved, however low the obstacle.
// (A walkable quad laid exactly on an obstacle's top still wins, which is how
// platforms are made.)
bool rasterise_all(rcContext& ctx, std::span<const AreaMesh> meshes, float walkable_cos_limit, int walkable_climb,
                   rcHeightfield& heightfield) {
    RasterScratch scratch;
    for (const AreaMesh& mesh : meshes) {
        if (mesh.area != kNotWalkable &&
            !rasterise(ctx, mesh, walkable_cos_limit, walkable_climb, heightfield, scratch)) {
            return false;
        }
    }
    for (const AreaMesh& mesh : meshes) {
        if (mesh.area == kNotWalkable && !carve_obstacle(ctx, mesh, heightfield, scratch)) {
            return false;
        }
    }
    return true;
}

std::string step_failed(const char* step, const ErrorCapture& ctx) {
    std::string text = std::string("bake: ") + step + " failed";
    if (!ctx.first_error().empty()) {
        text += ": " + ctx.first_error();
    }
    return text;
}

}  // namespace

std::vector<unsigned char> bake_tile(std::span<const AreaMesh> meshes, const BakeSettings& s, std::string& error) {
    if (!validate_settings(s, error) || !validate_meshes(meshes, error)) {
        return {};
    }

    rcConfig cfg{};
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.agent_max_slope_deg;
    // Recast needs at least 3 cells of headroom to tell floor from ceiling.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agent_height / s.cell_height)));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agent_max_climb / s.cell_height));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / s.cell_size));
    cfg.maxEdgeLen = static_cast<int>(kMaxEdgeLength / s.cell_size);
    cfg.maxSimplificationError = kMaxSimplificationError;
    cfg.minRegionArea = static_cast<int>(kMinIslandArea / (s.cell_size * s.cell_size));
    cfg.mergeRegionArea = static_cast<int>(kMergeRegionArea / (s.cell_size * s.cell_size));
    cfg.maxVertsPerPoly = kVertsPerPolygon;
    cfg.detailSampleDist = kDetailSampleCells * s.cell_size;
    cfg.detailSampleMaxError = kDetailMaxErrorCells * s.cell_height;

    ga::Vec3 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                std::numeric_limits<float>::max()};
    ga::Vec3 hi = -lo;
    bool any_vertex = false;
    for (const AreaMesh& mesh : meshes) {
        for (const std::uint32_t index : mesh.indices) {
            const ga::Vec3& v = mesh.vertices[index];
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            any_vertex = true;
        }
    }
    if (!any_vertex) {
        error = "bake: the meshes have no triangles";
        return {};
    }
    if (!has_walkable_triangle(meshes, slope_cos_limit(s))) {
        error = "bake: no walkable triangle (all degenerate, too steep or obstacles)";
        return {};
    }
    for (int axis = 0; axis < 3; ++axis) {
        cfg.bmin[axis] = lo[axis];
        cfg.bmax[axis] = hi[axis];
    }
    // Recast puts a flat surface's span top on the next cell boundary above
    // it, so the mesh floats up to one cell height over the floor. Starting
    // the grid 0.9 cells low brings floors that lie a whole number of cells
    // above the lowest vertex (y = 0, platforms at 0.5 ...) to within a tenth
    // of a cell, and never puts the mesh below the real surface.
    cfg.bmin[1] -= 0.9f * cfg.ch;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) {
        error = "bake: the geometry has no horizontal extent";
        return {};
    }
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
        error = "bake: arena of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) + " cells exceeds " +
                std::to_string(kMaxGridCells) + " per side; raise cell_size";
        return {};
    }

    ErrorCapture ctx;
    HeightfieldPtr heightfield(rcAllocHeightfield());
    if (!heightfield ||
        !rcCreateHeightfield(&ctx, *heightfield, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = step_failed("heightfield allocation", ctx);
        return {};
    }
    if (!rasterise_all(ctx, meshes, slope_cos_limit(s), cfg.walkableClimb, *heightfield)) {
        error = step_failed("rasterisation", ctx);
        return {};
    }

    // No rcFilterLowHangingWalkableObstacles: it would make the tops of low
    // obstacles walkable, and obstacles here are solid by definition.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *heightfield);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *heightfield);

    CompactHeightfieldPtr compact(rcAllocCompactHeightfield());
    if (!compact || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *heightfield, *compact)) {
        error = step_failed("compact heightfield", ctx);
        return {};
    }
    heightfield.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact)) {
        error = step_failed("erosion by the agent radius", ctx);
        return {};
    }
    const bool partitioned = s.partition == RegionPartition::kWatershed
                                 ? rcBuildDistanceField(&ctx, *compact) &&
                                       rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)
                                 : rcBuildRegionsMonotone(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    if (!partitioned) {
        error = step_failed("region partitioning", ctx);
        return {};
    }

    ContourSetPtr contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        error = step_failed("contours", ctx);
        return {};
    }
    PolyMeshPtr poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
        error = step_failed("polygon mesh", ctx);
        return {};
    }
    if (poly->npolys == 0) {
        error = "bake: no walkable area is left once the floor is eroded by the agent radius";
        return {};
    }
    PolyMeshDetailPtr detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *poly, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        error = step_failed("detail mesh", ctx);
        return {};
    }

    for (int i = 0; i < poly->npolys; ++i) {
        poly->flags[i] = poly->areas[i] == kRecastNullArea ? 0 : polygon_flags(poly->areas[i]);
    }

    dtNavMeshCreateParams params{};
    params.verts = poly->verts;
    params.vertCount = poly->nverts;
    params.polys = poly->polys;
    params.polyAreas = poly->areas;
    params.polyFlags = poly->flags;
    params.polyCount = poly->npolys;
    params.nvp = poly->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    params.walkableHeight = s.agent_height;
    params.walkableRadius = s.agent_radius;
    params.walkableClimb = s.agent_max_climb;
    rcVcopy(params.bmin, poly->bmin);
    rcVcopy(params.bmax, poly->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int data_size = 0;
    if (!dtCreateNavMeshData(&params, &data, &data_size)) {
        error = "bake: Detour rejected the polygon mesh (too many vertices for one tile?)";
        return {};
    }
    std::vector<unsigned char> tile(data, data + data_size);
    dtFree(data);
    return tile;
}

bool load_navmesh(std::span<const unsigned char> tile, int query_nodes, NavMeshOwner& mesh, NavQueryOwner& query,
                  std::string& error) {
    NavMeshPtr loaded(dtAllocNavMesh());
    // Detour writes its links into the tile data it loads: it gets a copy of its own.
    auto* data = static_cast<unsigned char*>(dtAlloc(tile.size(), DT_ALLOC_PERM));
    if (!loaded || !data) {
        dtFree(data);
        error = "bake: out of memory";
        return false;
    }
    std::copy(tile.begin(), tile.end(), data);
    // With DT_TILE_FREE_DATA the mesh owns `data` once init succeeds.
    if (dtStatusFailed(loaded->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "bake: Detour could not load the navmesh tile";
        return false;
    }
    NavMeshQueryPtr over(dtAllocNavMeshQuery());
    if (!over || dtStatusFailed(over->init(loaded.get(), query_nodes))) {
        error = "bake: could not set up the navmesh query";
        return false;
    }
    mesh = std::move(loaded);
    query = std::move(over);
    return true;
}

}  // namespace ga::nav::detail
