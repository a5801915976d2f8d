// Prints where a set of arenas can be walked, as one character a 0.1 x 0.1
// cell: '.' for no floor under the cell's centre, else a letter for the
// floor's height (a = 0, each letter a tenth of a unit higher; upper case on
// area type 1). Built twice, on the native navigation and on the web build's,
// so that the two outputs can be compared character for character
// (under_node.sh).
//
//   walkable_grid [BAKES]
//
// Without BAKES: a few test arenas. With it: the bakes in that file
// (ga_nav_arena_capture writes the game's arenas there).
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/nav_recast/area_mesh_shapes.hpp"
#include "engine/nav_recast/nav_world.hpp"
#include "nav_bake_file.hpp"

namespace {

using namespace ga::nav;

// A box turned about the vertical axis by `degrees`.
AreaMesh turned_box(ga::Vec3 centre, ga::Vec3 half, float degrees, int area = kNotWalkable) {
    AreaMesh mesh = make_box({0.0f, 0.0f, 0.0f}, half, area);
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    for (ga::Vec3& v : mesh.vertices) v = {centre.x + c * v.x - s * v.z, centre.y + v.y, centre.z + s * v.x + c * v.z};
    return mesh;
}

// A slab tilted about the x axis: a ramp rising along z.
AreaMesh ramp(ga::Vec3 centre, ga::Vec3 half, float degrees) {
    AreaMesh mesh = make_box({0.0f, 0.0f, 0.0f}, half, 0);
    const float a = degrees * 3.14159265f / 180.0f, c = std::cos(a), s = std::sin(a);
    for (ga::Vec3& v : mesh.vertices) v = {centre.x + v.x, centre.y + c * v.y + s * v.z, centre.z - s * v.y + c * v.z};
    return mesh;
}

struct Arena {
    std::string name;
    std::vector<AreaMesh> meshes;
    BakeSettings settings;
};

std::vector<Arena> arenas() {
    std::vector<Arena> out;
    BakeSettings game;  // as the game's surfaces bake: cell height a third of the cell size
    game.cell_size = 0.15f;
    game.cell_height = 0.05f;
    game.agent_radius = 0.3f;
    game.agent_height = 1.2f;
    game.agent_max_climb = 0.25f;

    out.push_back({"open floor", {make_floor(-10, -10, 10, 10)}, game});
    {
        Arena a{"walled arena with crates", {make_box({0, -0.25f, 0}, {12, 0.25f, 12}, 0)}, game};
        a.meshes.push_back(make_box({0, 1, 12.25f}, {12.5f, 1, 0.25f}));
        a.meshes.push_back(make_box({0, 1, -12.25f}, {12.5f, 1, 0.25f}));
        a.meshes.push_back(make_box({12.25f, 1, 0}, {0.25f, 1, 12}));
        a.meshes.push_back(make_box({-12.25f, 1, 0}, {0.25f, 1, 12}));
        a.meshes.push_back(make_box({3, 0.5f, 2}, {0.5f, 0.5f, 0.5f}));
        a.meshes.push_back(turned_box({-4, 0.5f, -3}, {1, 0.5f, 0.6f}, 30));
        a.meshes.push_back(turned_box({5, 0.2f, -6}, {1.5f, 0.2f, 0.4f}, -55));
        a.meshes.push_back(make_cylinder({-6, 0, 6}, 0.7f, 3));
        a.meshes.push_back(make_box({0, 0.05f, 0}, {0.4f, 0.05f, 0.4f}));  // lower than a step: still carved
        out.push_back(std::move(a));
    }
    {
        Arena a{"platform and ramp", {make_box({0, -0.25f, 0}, {10, 0.25f, 10}, 0)}, game};
        a.meshes.push_back(make_box({4, 0.5f, 4}, {3, 0.5f, 3}, 0));
        a.meshes.push_back(ramp({4, 0.45f, -1.2f}, {1, 0.1f, 2}, 16));
        a.meshes.push_back(make_box({-4, 1.6f, 0}, {2, 0.1f, 3}, 0));  // bridge with headroom under it
        a.meshes.push_back(make_floor(-8, -8, -5, -5, 0.0f, 1));       // a patch of another area type
        out.push_back(std::move(a));
    }
    {
        Arena a{"watershed islands", {make_floor(-12, -5, -2, 5), make_floor(2, -5, 12, 5)}, {}};
        a.settings.partition = RegionPartition::kWatershed;
        a.meshes.push_back(make_box({7, 0.75f, 0}, {2, 0.75f, 2}));
        out.push_back(std::move(a));
    }
    return out;
}

char cell_char(const NavWorld& world, float x, float z) {
    const auto p = world.destination_point({x, 50.0f, z});
    if (!p || p->x != x || p->z != z) return '.';
    const int level = static_cast<int>(std::lround(p->y * 10.0f));
    const bool other_area = world.nearest_point(*p, 0.01f, area_bit(1)).has_value();
    const char base = other_area ? 'A' : 'a';
    return static_cast<char>(base + ((level % 26) + 26) % 26);
}

// The arenas of a file of captured bakes, as the engine's backend hands them on.
bool arenas_from(const std::string& path, std::vector<Arena>& out) {
    std::vector<CapturedBake> bakes;
    std::string error;
    if (!read_bakes(path, bakes, error)) {
        std::fprintf(stderr, "walkable_grid: %s\n", error.c_str());
        return false;
    }
    for (CapturedBake& b : bakes) {
        Arena a{b.name, {}, {}};
        for (ga::NavGeometry& g : b.meshes)
            a.meshes.push_back(
                AreaMesh{std::move(g.vertices), std::move(g.indices), g.area < 0 ? kNotWalkable : g.area});
        a.settings.cell_size = b.settings.cell_size;
        a.settings.cell_height = b.settings.cell_height;
        a.settings.agent_radius = b.settings.agent_radius;
        a.settings.agent_height = b.settings.agent_height;
        a.settings.agent_max_climb = b.settings.agent_max_climb;
        a.settings.agent_max_slope_deg = b.settings.agent_max_slope_deg;
        out.push_back(std::move(a));
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Arena> list;
    if (argc > 2) {
        std::fprintf(stderr, "usage: walkable_grid [BAKES]\n");
        return 2;
    }
    if (argc == 2) {
        if (!arenas_from(argv[1], list)) return 1;
    } else {
        list = arenas();
    }
    int failures = 0;
    for (const Arena& arena : list) {
        NavWorld world;
        std::string error;
        if (!world.bake(arena.meshes, arena.settings, error)) {
            std::printf("%s: bake failed: %s\n", arena.name.c_str(), error.c_str());
            ++failures;
            continue;
        }
        float lo_x = 1e9f, lo_z = 1e9f, hi_x = -1e9f, hi_z = -1e9f;
        for (const AreaMesh& m : arena.meshes)
            for (const ga::Vec3& v : m.vertices) {
                lo_x = std::fmin(lo_x, v.x), hi_x = std::fmax(hi_x, v.x);
                lo_z = std::fmin(lo_z, v.z), hi_z = std::fmax(hi_z, v.z);
            }
        std::printf("%s\n", arena.name.c_str());
        int walkable = 0;
        for (float z = lo_z + 0.05f; z < hi_z; z += 0.1f) {
            std::string row;
            for (float x = lo_x + 0.05f; x < hi_x; x += 0.1f) {
                row += cell_char(world, x, z);
                walkable += row.back() != '.';
            }
            std::printf("%s\n", row.c_str());
        }
        std::printf("%s: %d walkable cells\n", arena.name.c_str(), walkable);
    }
    return failures == 0 ? 0 : 1;
}
