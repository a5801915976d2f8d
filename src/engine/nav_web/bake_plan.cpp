/*
 * Checks a bake's input, then packs it into the flat arrays and the float settings of a BakePlan.
 * Validation comes first because the later code indexes vertices and divides by cell sizes without
 * checking again. Bounds, walkable triangles, grid settings and obstacles then follow in that
 * order: areas are matched to triangles by position, so obstacle triangles must come after the
 * walkable ones, and footprints need the finished grid size. A refusal sets the error and returns
 * false, and may leave the plan partly filled.
 */
#include "engine/nav_web/bake_plan.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/nav_recast/area_mapping.hpp"

namespace ga::nav::web {
namespace {

// Recast's region and contour knobs, in world units (as the native bake has them).
constexpr float kMinIslandArea = 1.0f;
// An area in square units, later divided by the squared cell size: at a cell size of 0.5 it
// becomes 6 / 0.25 = 24 cells.
constexpr float kMergeRegionArea = 6.0f;
constexpr float kMaxEdgeLength = 12.0f;
constexpr float kMaxSimplificationError = 1.3f;
// Counted in cells and multiplied back into world units for the plan, so a cell size of 0.5 gives
// a sample distance of 3.
constexpr float kDetailSampleCells = 6.0f;
constexpr float kDetailMaxErrorCells = 1.0f;
constexpr int kVertsPerPolygon = 6;

bool finite(const ga::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool validate_settings(const BakeSettings& s, std::string& error) {
    // The isfinite test turns away infinities and NaN. Cell sizes must be above zero because they
    // are divisors later, while a radius of 0 is allowed and simply gives 0 cells.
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
        if (!detail::is_valid_area_type(mesh.area)) {
            error =
                where + "area type " + std::to_string(mesh.area) + " is outside -1 .. " + std::to_string(kMaxAreaType);
            return false;
        }
        if (mesh.indices.size() % 3 != 0) {
            error = where + "index count " + std::to_string(mesh.indices.size()) + " is not a multiple of 3";
            return false;
        }
        // Each vertex is flattened to three floats and counted in int, hence the division by 3.
        if (mesh.vertices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max() / 3) ||
            mesh.indices.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
            error = where + "too many vertices or indices";
            return false;
        }
        // Must pass before plan_bake runs, which reads vertices through these indices without a
        // bounds check.
        for (const std::uint32_t index : mesh.indices) {
            if (index >= mesh.vertices.size()) {
                error = where + "index " + std::to_string(index) + " is out of range";
                return false;
            }
        }
        // Covers vertices that no triangle uses as well, since plan_bake copies the whole vertex
        // array.
        for (const ga::Vec3& v : mesh.vertices) {
            if (!finite(v)) {
                error = where + "vertex is not finite";
                return false;
            }
        }
    }
    return true;
}

// The cross product's length is twice the triangle's area. The negated comparison also makes a NaN
// length count as degenerate, which a plain "<=" would let through.
bool is_degenerate(const ga::Vec3& a, const ga::Vec3& b, const ga::Vec3& c) {
    return !(ga::length(ga::cross(b - a, c - a)) > 1e-12f);
}

// Either facing counts: arena meshes come from modelling tools with mixed winding.
bool is_flat_enough(const ga::Vec3& a, const ga::Vec3& b, const ga::Vec3& c, float walkable_cos) {
    // Compares the normal's vertical share with the cosine of the slope limit without dividing by
    // the length. With a limit of 60 degrees (cosine 0.5), a normal of (0, 3, 4) has length 5 and
    // passes, since 3 > 2.5. The absolute value is what makes the winding irrelevant.
    const ga::Vec3 n = ga::cross(b - a, c - a);
    return std::fabs(n.y) > walkable_cos * ga::length(n);
}

float slope_cos_limit(const BakeSettings& s) { return std::cos(s.agent_max_slope_deg / 180.0f * 3.14159265358979f); }

}  // namespace

bool plan_bake(std::span<const AreaMesh> meshes, const BakeSettings& s, BakePlan& plan, std::string& error) {
    if (!validate_settings(s, error) || !validate_meshes(meshes, error)) {
        return false;
    }
    // The box starts inside out so that the first vertex sets both corners. Only vertices used by
    // a triangle count, so a stray one does not stretch the grid; obstacles count as well as
    // floors.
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
        return false;
    }

    // Triangles: walkable meshes' first (each with its area where the slope
    // allows, the null area elsewhere), then the obstacles'. Degenerate ones
    // cover no cells and are left out.
    const float cos_limit = slope_cos_limit(s);
    // Emptying the arrays lets a caller reuse a plan without old triangles mixing with the new
    // ones.
    plan.vertices.clear();
    plan.triangles.clear();
    plan.areas.clear();
    plan.obstacles.clear();
    // Where each mesh's vertices begin in the merged array. If mesh 0 has 4 vertices, base[1] is 4
    // and index 2 of mesh 1 becomes 6.
    std::vector<int> base(meshes.size());
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        base[m] = static_cast<int>(plan.vertices.size() / 3);
        for (const ga::Vec3& v : meshes[m].vertices) plan.vertices.insert(plan.vertices.end(), {v.x, v.y, v.z});
    }
    bool any_walkable = false;
    // Shared by the walkable and the obstacle pass so that both drop the same triangles. The
    // callback runs only for a triangle that was kept, which lets it append matching data.
    auto each_triangle = [&](const AreaMesh& mesh, int first_vertex, auto&& take) {
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            const ga::Vec3& a = mesh.vertices[mesh.indices[t]];
            const ga::Vec3& b = mesh.vertices[mesh.indices[t + 1]];
            const ga::Vec3& c = mesh.vertices[mesh.indices[t + 2]];
            if (is_degenerate(a, b, c)) continue;
            for (std::size_t k = 0; k < 3; ++k)
                plan.triangles.push_back(first_vertex + static_cast<int>(mesh.indices[t + k]));
            take(a, b, c);
        }
    };
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const AreaMesh& mesh = meshes[m];
        if (mesh.area == kNotWalkable) continue;
        each_triangle(mesh, base[m], [&](const ga::Vec3& a, const ga::Vec3& b, const ga::Vec3& c) {
            const bool walkable = is_flat_enough(a, b, c, cos_limit);
            any_walkable = any_walkable || walkable;
            // A triangle that is too steep still gets an entry; skipping it would shift the areas
            // of all triangles after it.
            plan.areas.push_back(walkable ? detail::recast_area(mesh.area) : detail::kRecastNullArea);
        });
    }
    if (!any_walkable) {
        error = "bake: no walkable triangle (all degenerate, too steep or obstacles)";
        return false;
    }

    // These slots are read by position on the JS side, so their order and kConfigSize must change
    // together with the reader.
    float* c = plan.config;
    const float bmin[3] = {lo.x, lo.y - 0.9f * s.cell_height,
                           lo.z};  // see the native bake: floors sit a tenth of a cell up
    const float bmax[3] = {hi.x, hi.y, hi.z};
    // Adding 0.5 before the cast rounds to the nearest cell: 10.3 units at a cell size of 0.5 give
    // 20.6, so 21 cells. An extent under half a cell becomes 0 and is refused below.
    const int width = static_cast<int>((bmax[0] - bmin[0]) / s.cell_size + 0.5f);
    const int height = static_cast<int>((bmax[2] - bmin[2]) / s.cell_size + 0.5f);
    if (width <= 0 || height <= 0) {
        error = "bake: the geometry has no horizontal extent";
        return false;
    }
    if (width > kMaxGridCells || height > kMaxGridCells) {
        error = "bake: arena of " + std::to_string(width) + " x " + std::to_string(height) + " cells exceeds " +
                std::to_string(kMaxGridCells) + " per side; raise cell_size";
        return false;
    }
    c[0] = static_cast<float>(width);
    c[1] = static_cast<float>(height);
    std::copy(bmin, bmin + 3, c + 2);
    std::copy(bmax, bmax + 3, c + 5);
    c[8] = s.cell_size;
    c[9] = s.cell_height;
    // Height and radius round up and climb rounds down, so rounding never makes the agent smaller
    // or a better climber. With 0.25 cells, a height of 1.7 takes 7 cells, a climb of 0.4 gives 1
    // and a radius of 0.6 gives 3. Recast needs a walkable height of at least 3 cells.
    c[10] = static_cast<float>(std::max(3, static_cast<int>(std::ceil(s.agent_height / s.cell_height))));
    const int walkable_climb = static_cast<int>(std::floor(s.agent_max_climb / s.cell_height));
    c[11] = static_cast<float>(walkable_climb);
    c[12] = static_cast<float>(static_cast<int>(std::ceil(s.agent_radius / s.cell_size)));
    c[13] = static_cast<float>(static_cast<int>(kMaxEdgeLength / s.cell_size));
    c[14] = kMaxSimplificationError;
    c[15] = static_cast<float>(static_cast<int>(kMinIslandArea / (s.cell_size * s.cell_size)));
    c[16] = static_cast<float>(static_cast<int>(kMergeRegionArea / (s.cell_size * s.cell_size)));
    c[17] = static_cast<float>(kVertsPerPolygon);
    c[18] = kDetailSampleCells * s.cell_size;
    c[19] = kDetailMaxErrorCells * s.cell_height;
    c[20] = s.partition == RegionPartition::kWatershed ? 1.0f : 0.0f;
    // The same agent sizes as in slots 10 to 12, but unrounded and in world units.
    c[21] = s.agent_height;
    c[22] = s.agent_radius;
    c[23] = s.agent_max_climb;

    // Each obstacle's footprint on the grid, one spare cell each side (as the
    // native bake carves it).
    auto cell = [&](float world, float origin, int cells, int spare) {
        // The spare cell is added before clamping, so a footprint at the border stays inside the
        // grid. From origin 0 with 0.5 cells, an obstacle from 2.2 to 3.4 covers cells 4 to 6 and
        // is widened to 3 to 7.
        return std::clamp(static_cast<int>(std::floor((world - origin) / s.cell_size)) + spare, 0, cells - 1);
    };
    for (std::size_t m = 0; m < meshes.size(); ++m) {
        const AreaMesh& mesh = meshes[m];
        if (mesh.area != kNotWalkable) continue;
        float lo_x = std::numeric_limits<float>::max(), lo_z = lo_x, hi_x = -lo_x, hi_z = -lo_x;
        for (const std::uint32_t index : mesh.indices) {
            const ga::Vec3& v = mesh.vertices[index];
            lo_x = std::min(lo_x, v.x);
            hi_x = std::max(hi_x, v.x);
            lo_z = std::min(lo_z, v.z);
            hi_z = std::max(hi_z, v.z);
        }
        if (lo_x > hi_x) continue;  // no triangles
        const int first = static_cast<int>(plan.triangles.size() / 3);
        // The callback is empty because obstacles get no entry in areas; each_triangle itself
        // appends the triangles. If all of them are degenerate, count is 0 but the footprint is
        // still recorded.
        each_triangle(mesh, base[m], [](const ga::Vec3&, const ga::Vec3&, const ga::Vec3&) {});
        const int count = static_cast<int>(plan.triangles.size() / 3) - first;
        plan.obstacles.insert(plan.obstacles.end(),
                              {first, count, cell(lo_x, bmin[0], width, -1), cell(hi_x, bmin[0], width, 1),
                               cell(lo_z, bmin[2], height, -1), cell(hi_z, bmin[2], height, 1)});
    }
    return true;
}

}  // namespace ga::nav::web
