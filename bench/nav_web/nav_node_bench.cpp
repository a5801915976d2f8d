// Navigation costs of the web build, timed under node (Google Benchmark has
// no wasm build here): the same work as bench/nav_recast's bake, crowd update
// and queries on the representative arena, each reported as the median of
// its batches in microseconds. Built natively too (ga_nav_node_bench_native),
// so that both figures come from the same program in the same run.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../nav_recast/bench_arena.hpp"
#include "engine/nav_recast/nav_world.hpp"
#include "platform/maths.hpp"

namespace {

using namespace ga::nav;
using Clock = std::chrono::steady_clock;

constexpr float kFrame = 1.0f / 60.0f;

// Median over `batches` of the time per call of `op`, run `per_batch` times a batch.
double median_us(int batches, int per_batch, const std::function<void()>& op) {
    std::vector<double> times;
    for (int b = 0; b < batches; ++b) {
        const auto start = Clock::now();
        for (int i = 0; i < per_batch; ++i) op();
        const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
        times.push_back(spent.count() / per_batch);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

ga::Vec3 random_floor_point(ga::Random& random) {
    const float reach = bench::kArenaHalf - 1.0f;
    return {random.range(-reach, reach), 0.0f, random.range(-reach, reach)};
}

}  // namespace

int main() {
    const std::vector<AreaMesh> arena = bench::representative_arena();
    std::string error;

    std::printf("bake of the arena: %.0f us\n", median_us(9, 1, [&] {
                    NavWorld world;
                    if (!world.bake(arena, {}, error)) std::printf("bake failed: %s\n", error.c_str());
                }));

    NavWorld world;
    if (!world.bake(arena, {}, error)) {
        std::printf("bake failed: %s\n", error.c_str());
        return 1;
    }
    // Six characters wandering, as bots between chases do; read as the engine
    // reads them after every update.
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
    for (int i = 0; i < 120; ++i) world.update(kFrame);
    std::printf("crowd update, six agents, with their state read: %.2f us\n", median_us(21, 500, [&] {
                    world.update(kFrame);
                    for (std::size_t i = 0; i < ids.size(); ++i) {
                        const NavWorld::AgentState s = world.state(ids[i]);
                        const float dx = s.position.x - targets[i].x, dz = s.position.z - targets[i].z;
                        if (dx * dx + dz * dz < 0.25f || (!s.path_pending && !world.has_path(ids[i]))) retarget(i);
                    }
                }));

    std::vector<ga::Vec3> queries;
    ga::Random query_random(3);
    for (int i = 0; i < 1024; ++i) {
        queries.push_back({query_random.range(-bench::kArenaHalf, bench::kArenaHalf), query_random.range(0.0f, 0.8f),
                           query_random.range(-bench::kArenaHalf, bench::kArenaHalf)});
    }
    std::size_t next = 0;
    float sink = 0.0f;
    std::printf("nearest point within 1: %.2f us\n", median_us(21, 1024, [&] {
                    if (auto hit = world.nearest_point(queries[next], 1.0f)) sink += hit->y;
                    next = (next + 1) & 1023;
                }));
    std::printf("destination point over the arena: %.2f us\n", median_us(21, 1024, [&] {
                    if (auto hit = world.destination_point(queries[next])) sink += hit->y;
                    next = (next + 1) & 1023;
                }));
    return sink == 12345.0f ? 2 : 0;
}
