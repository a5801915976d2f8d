#include "engine/nav_recast/recast_bake.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>

#include "engine/nav_recast/area_mapping.hpp"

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
constexpr float kMinIslandArea = 1.0f;       // unit^2; smaller isolated floor pieces are dropped
constexpr float kMergeRegionArea = 6.0f;     // unit^2; regions below this merge into neighbours
constexpr float kMaxEdgeLength = 12.0f;      // units; long straight edges get split for better paths
constexpr float kMaxSimplificationError = 1.3f;  // cells; how far contours may stray from the voxel edge
constexpr float kDetailSampleCells = 6.0f;   // detail-height sample spacing, in cells
constexpr float kDetailMaxErrorCells = 1.0f; // detail-height tolerance, in cell heights
constexpr int kVertsPerPolygon = 6;          // Detour's maximum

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
            error = where + "area type " + std::to_string(mesh.area) + " is outside -1 .. " +
                    std::to_string(kMaxAreaType);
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

// Twice the triangle's area vector; its length is zero for degenerate triangles.
ga::Vec3 area_normal(const ga::Vec3& a, const ga::Vec3& b, const ga::Vec3& c) { return ga::cross(b - a, c - a); }

// Rasterises every triangle of every mesh. Walkable meshes get their area
// where the slope allows (either facing counts: arena meshes come from
// modelling tools with mixed winding) and RC_NULL_AREA elsewhere; obstacles
// are all RC_NULL_AREA, whose spans merge with the floor spans beneath and,
// being on top, make the whole column unwalkable. Degenerate triangles cover
// no cells and are skipped. Returns the number of walkable triangles.
int rasterise(rcContext& ctx, std::span<const AreaMesh> meshes, const BakeSettings& s, int walkable_climb,
              rcHeightfield& heightfield, bool& failed) {
    const float walkable_cos = std::cos(s.agent_max_slope_deg / 180.0f * 3.14159265358979f);
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    int walkable = 0;
    failed = false;
    for (const AreaMesh& mesh : meshes) {
        verts.clear();
        tris.clear();
        areas.clear();
        for (const ga::Vec3& v : mesh.vertices) {
            verts.insert(verts.end(), {v.x, v.y, v.z});
        }
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const ga::Vec3& a = mesh.vertices[mesh.indices[t]];
            const ga::Vec3& b = mesh.vertices[mesh.indices[t + 1]];
            const ga::Vec3& c = mesh.vertices[mesh.indices[t + 2]];
            const ga::Vec3 n = area_normal(a, b, c);
            const float twice_area = ga::length(n);
            if (!(twice_area > 1e-12f)) {
                continue;
            }
            unsigned char area = kRecastNullArea;
            if (mesh.area != kNotWalkable && std::fabs(n.y) / twice_area > walkable_cos) {
                area = recast_area(mesh.area);
                ++walkable;
            }
            for (std::size_t k = 0; k < 3; ++k) {
                tris.push_back(static_cast<int>(mesh.indices[t + k]));
            }
            areas.push_back(area);
        }
        if (areas.empty()) {
            continue;
        }
        if (!rcRasterizeTriangles(&ctx, verts.data(), static_cast<int>(mesh.vertices.size()), tris.data(),
                                  areas.data(), static_cast<int>(areas.size()), heightfield, walkable_climb)) {
            failed = true;
            return walkable;
        }
    }
    return walkable;
}

std::string step_failed(const char* step, const ErrorCapture& ctx) {
    std::string text = std::string("bake: ") + step + " failed";
    if (!ctx.first_error().empty()) {
        text += ": " + ctx.first_error();
    }
    return text;
}

}  // namespace

NavMeshPtr bake_navmesh(std::span<const AreaMesh> meshes, const BakeSettings& s, std::string& error) {
    if (!validate_settings(s, error) || !validate_meshes(meshes, error)) {
        return nullptr;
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
        return nullptr;
    }
    const float* lo_ptr = &lo.x;
    const float* hi_ptr = &hi.x;
    rcVcopy(cfg.bmin, lo_ptr);
    rcVcopy(cfg.bmax, hi_ptr);
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) {
        error = "bake: the geometry has no horizontal extent";
        return nullptr;
    }
    if (cfg.width > kMaxGridCells || cfg.height > kMaxGridCells) {
        error = "bake: arena of " + std::to_string(cfg.width) + " x " + std::to_string(cfg.height) +
                " cells exceeds " + std::to_string(kMaxGridCells) + " per side; raise cell_size";
        return nullptr;
    }

    ErrorCapture ctx;
    HeightfieldPtr heightfield(rcAllocHeightfield());
    if (!heightfield || !rcCreateHeightfield(&ctx, *heightfield, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                             cfg.cs, cfg.ch)) {
        error = step_failed("heightfield allocation", ctx);
        return nullptr;
    }
    bool raster_failed = false;
    const int walkable = rasterise(ctx, meshes, s, cfg.walkableClimb, *heightfield, raster_failed);
    if (raster_failed) {
        error = step_failed("rasterisation", ctx);
        return nullptr;
    }
    if (walkable == 0) {
        error = "bake: no walkable triangle (all degenerate, too steep or obstacles)";
        return nullptr;
    }

    // No rcFilterLowHangingWalkableObstacles: it would make the tops of low
    // obstacles walkable, and obstacles here are solid by definition.
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *heightfield);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *heightfield);

    CompactHeightfieldPtr compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *heightfield, *compact)) {
        error = step_failed("compact heightfield", ctx);
        return nullptr;
    }
    heightfield.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *compact)) {
        error = step_failed("erosion by the agent radius", ctx);
        return nullptr;
    }
    // Watershed partitioning: the best polygons for open arenas with
    // obstacles, and fast enough at arena sizes.
    if (!rcBuildDistanceField(&ctx, *compact) ||
        !rcBuildRegions(&ctx, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = step_failed("region partitioning", ctx);
        return nullptr;
    }

    ContourSetPtr contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        error = step_failed("contours", ctx);
        return nullptr;
    }
    PolyMeshPtr poly(rcAllocPolyMesh());
    if (!poly || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *poly)) {
        error = step_failed("polygon mesh", ctx);
        return nullptr;
    }
    if (poly->npolys == 0) {
        error = "bake: no walkable area is left once the floor is eroded by the agent radius";
        return nullptr;
    }
    PolyMeshDetailPtr detail(rcAllocPolyMeshDetail());
    if (!detail ||
        !rcBuildPolyMeshDetail(&ctx, *poly, *compact, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
        error = step_failed("detail mesh", ctx);
        return nullptr;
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
        return nullptr;
    }
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh) {
        dtFree(data);
        error = "bake: out of memory";
        return nullptr;
    }
    // With DT_TILE_FREE_DATA the mesh owns `data` once init succeeds.
    if (dtStatusFailed(mesh->init(data, data_size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "bake: Detour could not load the navmesh tile";
        return nullptr;
    }
    return mesh;
}

}  // namespace ga::nav::detail
