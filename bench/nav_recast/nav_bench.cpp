// Navigation costs on the representative arena: baking it, one crowd update
// of the six characters of a match, and a nearest-point query.
#include <array>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_arena.hpp"
#include "engine/nav_recast/nav_world.hpp"

namespace ga::nav::bench {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Args: cell size in millimetres (0 = the default BakeSettings), and the
// partition (0 = monotone, 1 = watershed).
void BM_BakeArena(benchmark::State& state) {
    const std::vector<AreaMesh> arena = representative_arena();
    BakeSettings settings;
    if (state.range(0) > 0) {
        settings.cell_size = static_cast<float>(state.range(0)) / 1000.0f;
    }
    settings.partition = state.range(1) == 0 ? RegionPartition::kMonotone : RegionPartition::kWatershed;
    std::string error;
    for (auto _ : state) {
        NavWorld world;
        const bool ok = world.bake(arena, settings, error);
        benchmark::DoNotOptimize(ok);
        if (!ok) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
}
BENCHMARK(BM_BakeArena)
    ->ArgNames({"cell_mm", "watershed"})
    ->Args({0, 0})
    ->ArgsProduct({{100, 150, 200}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

ga::Vec3 random_floor_point(ga::Random& random) {
    const float reach = kArenaHalf - 1.0f;
    return {random.range(-reach, reach), 0.0f, random.range(-reach, reach)};
}

// Six characters wandering: each picks a new random destination when it
// arrives (or its target was unusable), as bots between chases do.
void BM_CrowdUpdateSixAgents(benchmark::State& state) {
    NavWorld world;
    std::string error;
    if (!world.bake(representative_arena(), {}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ga::Random random(42);
    std::array<AgentId, 6> ids{};
    std::array<ga::Vec3, 6> targets{};
    auto retarget = [&](std::size_t i) {
        do {
            targets[i] = random_floor_point(random);
        } while (!world.set_destination(ids[i], targets[i]));
    };
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ids[i] = world.add_agent(random_floor_point(random), {});
        retarget(i);
    }
    // Past the start-up, where every path is planned at once.
    for (int i = 0; i < 120; ++i) {
        world.update(kFrame);
    }
    for (auto _ : state) {
        world.update(kFrame);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const ga::Vec3 p = world.position(ids[i]);
            const float dx = p.x - targets[i].x, dz = p.z - targets[i].z;
            if (dx * dx + dz * dz < 0.25f || (!world.path_pending(ids[i]) && !world.has_path(ids[i]))) {
                retarget(i);
            }
        }
    }
}
BENCHMARK(BM_CrowdUpdateSixAgents);

void BM_NearestPoint(benchmark::State& state) {
    NavWorld world;
    std::string error;
    if (!world.bake(representative_arena(), {}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ga::Random random(3);
    std::vector<ga::Vec3> queries;
    for (int i = 0; i < 1024; ++i) {
        queries.push_back(
            {random.range(-kArenaHalf, kArenaHalf), random.range(0.0f, 0.8f), random.range(-kArenaHalf, kArenaHalf)});
    }
    const float max_distance = static_cast<float>(state.range(0)) / 10.0f;
    std::size_t next = 0;
    for (auto _ : state) {
        auto hit = world.nearest_point(queries[next], max_distance);
        benchmark::DoNotOptimize(hit);
        next = (next + 1) & 1023;
    }
}
BENCHMARK(BM_NearestPoint)->Arg(10)->Arg(30);

// Where a walk ends for destinations given anywhere, as a held finger gives
// them. Arg 0: over the arena, up to 3 units above or below the floor (the
// common case: the point straight below or above). Arg 1: 1 to 10 units
// beyond the walls, at any height (the nearest point across the ground).
void BM_DestinationPoint(benchmark::State& state) {
    NavWorld world;
    std::string error;
    if (!world.bake(representative_arena(), {}, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ga::Random random(5);
    std::vector<ga::Vec3> targets;
    for (int i = 0; i < 1024; ++i) {
        const float y = random.range(-3.0f, 3.0f);
        if (state.range(0) == 0) {
            targets.push_back({random.range(-kArenaHalf, kArenaHalf), y, random.range(-kArenaHalf, kArenaHalf)});
        } else {
            const float side = random.range(-kArenaHalf, kArenaHalf);
            const float out =
                (kArenaHalf + random.range(1.0f, 10.0f)) * (random.range(0.0f, 1.0f) < 0.5f ? -1.0f : 1.0f);
            targets.push_back(random.range(0.0f, 1.0f) < 0.5f ? ga::Vec3{out, y, side} : ga::Vec3{side, y, out});
        }
    }
    std::size_t next = 0;
    for (auto _ : state) {
        auto hit = world.destination_point(targets[next]);
        benchmark::DoNotOptimize(hit);
        next = (next + 1) & 1023;
    }
}
BENCHMARK(BM_DestinationPoint)->ArgName("beyond_walls")->Arg(0)->Arg(1);

}  // namespace
}  // namespace ga::nav::bench
