// Baking an arena's navigation mesh: the real arena template placed in a
// scene beside a navigation surface with the match scene's own settings,
// baked through NavMeshSurface::build_navmesh (gathering the colliders'
// triangles, Recast, Detour and a fresh crowd). One benchmark per arena,
// for a first bake and for a bake the engine has kept from before.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/scene_impl.hpp"
#include "headless_match.hpp"
#include "platform/navigation.hpp"

namespace ga::bench {
namespace {

// The match scene's NavSurface settings, from its data.
void copy_match_settings(const AssetLibrary& assets, NavMeshSurface& surface) {
    const SceneDef* scene_def = assets.find_scene(SceneManager::kMatchScene);
    if (!scene_def) return;
    for (const auto& object : scene_def->objects) {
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

// The arena template in a scratch scene beside a surface set up as the match's.
struct ArenaScene {
    ArenaScene(Engine& engine, int arena) : scene(engine, "bake", -1) {
        char name[16];
        std::snprintf(name, sizeof name, "Arena%02d", arena);
        const Template* t = engine.assets().find_template(name);
        surface = &scene.create_object("NavSurface").add_component<NavMeshSurface>();
        copy_match_settings(engine.assets(), *surface);
        if (t) scene.instantiate(*t, scene.template_position(*t), scene.template_rotation(*t));
        found = t != nullptr;
    }
    SceneImpl scene;
    NavMeshSurface* surface = nullptr;
    bool found = false;
};

// A first bake of the arena: Recast and Detour at work. Every iteration the
// scene's navigation world gets an empty cache, so no earlier bake is reused.
void BM_BakeArena(benchmark::State& state) {
    HeadlessMatch game;
    ArenaScene arena(game.engine(), static_cast<int>(state.range(0)));
    if (!arena.found) {
        state.SkipWithError("no such arena template");
        return;
    }
    for (auto _ : state) {
        std::shared_ptr<BackendCache> empty;
        arena.scene.nav()->share_cache(empty);
        if (!arena.surface->build_navmesh()) {
            state.SkipWithError("the bake failed");
            return;
        }
    }
}
BENCHMARK(BM_BakeArena)->DenseRange(0, 19)->ArgName("arena")->Unit(benchmark::kMillisecond)->Repetitions(3);

// The same arena baked again in one engine (a match in an arena played
// before): the navmesh comes from the engine's cache of finished bakes.
void BM_BakeArenaAgain(benchmark::State& state) {
    HeadlessMatch game;
    ArenaScene arena(game.engine(), static_cast<int>(state.range(0)));
    if (!arena.found || !arena.surface->build_navmesh()) {
        state.SkipWithError("no such arena template, or its bake failed");
        return;
    }
    for (auto _ : state) {
        if (!arena.surface->build_navmesh()) {
            state.SkipWithError("the bake failed");
            return;
        }
    }
}
BENCHMARK(BM_BakeArenaAgain)->DenseRange(0, 19)->ArgName("arena")->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace
}  // namespace ga::bench
