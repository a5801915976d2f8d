// Baking an arena's navigation mesh: the real arena template placed in a
// scene beside a navigation surface with the match scene's own settings,
// baked through NavMeshSurface::build_navmesh (gathering the colliders'
// triangles, Recast, Detour and a fresh crowd). One benchmark per arena.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "engine/core/scene_impl.hpp"
#include "headless_match.hpp"
#include "platform/navigation.hpp"

namespace ga::bench {
namespace {

// The match scene's NavSurface settings, from its data.
void copy_match_settings(const AssetLibrary& assets, NavMeshSurface& surface) {
    const SceneSpec* spec = assets.find_scene(SceneManager::kMatchScene);
    if (!spec) return;
    for (const auto& object : spec->objects) {
        if (object.value("name", std::string{}) != "NavSurface") continue;
        for (const auto& c : object.value("components", nlohmann::json::array())) {
            if (c.value("type", std::string{}) != NavMeshSurface::kTypeName) continue;
            surface.agentRadius = c.value("agentRadius", surface.agentRadius);
            surface.agentHeight = c.value("agentHeight", surface.agentHeight);
            surface.maxClimb = c.value("maxClimb", surface.maxClimb);
            surface.maxSlope = c.value("maxSlope", surface.maxSlope);
            surface.cellSize = c.value("cellSize", surface.cellSize);
        }
    }
}

void BM_BakeArena(benchmark::State& state) {
    HeadlessMatch game;
    Engine& engine = game.engine();
    char name[16];
    std::snprintf(name, sizeof name, "Arena%02d", static_cast<int>(state.range(0)));
    const Template* arena = engine.assets().find_template(name);
    if (!arena) {
        state.SkipWithError("no such arena template");
        return;
    }
    SceneImpl scene(engine, "bake", -1);
    auto& surface = scene.create_object("NavSurface").add_component<NavMeshSurface>();
    copy_match_settings(engine.assets(), surface);
    scene.instantiate(*arena, scene.template_position(*arena), scene.template_rotation(*arena));
    for (auto _ : state) {
        if (!surface.build_navmesh()) {
            state.SkipWithError("the bake failed");
            return;
        }
    }
}
BENCHMARK(BM_BakeArena)->DenseRange(0, 19)->ArgName("arena")->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace
}  // namespace ga::bench
