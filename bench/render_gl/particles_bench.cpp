// The CPU side of particles: six emitters, each bursting the absorb burst of
// the match (40 particles living about 0.8 s) once every 0.8 s, all at the
// same moment, so six whole bursts are alive most of the time. One iteration
// is one 60 Hz frame: every pool stepped and its instances appended to the
// frame's list, as SceneGatherer does for the match's six burst emitters.
// No display needed.
#include <benchmark/benchmark.h>

#include <array>
#include <vector>

#include "engine/render_gl/particle_pool.hpp"

namespace {

using ga::gfx::ParticleInstance;
using ga::gfx::ParticlePool;
using ga::gfx::ParticleSettings;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kBurstEveryFrames = 48;

void BM_SixBursts(benchmark::State& state) {
    ParticleSettings burst;
    burst.burst = 40;
    burst.lifetime = 0.8f;
    burst.speed = 2.6f;
    burst.size = 0.24f;
    burst.radius = 0.4f;
    burst.gravity = 3.0f;
    burst.color = {0.9f, 0.7f, 0.2f, 1.0f};
    std::array<ParticlePool, 6> pools{ParticlePool(1), ParticlePool(2), ParticlePool(3),
                                      ParticlePool(4), ParticlePool(5), ParticlePool(6)};
    std::vector<ParticleInstance> instances;
    std::size_t frame = 0;
    std::size_t drawn = 0;
    for (auto _ : state) {
        instances.clear();
        const std::uint32_t bursts = frame % kBurstEveryFrames == 0 ? 1 : 0;
        for (std::size_t e = 0; e < pools.size(); ++e) {
            pools[e].step(burst, {static_cast<float>(e), 0.6f, 0.0f}, bursts, kDt);
            pools[e].append_instances(instances);
        }
        benchmark::DoNotOptimize(instances.data());
        drawn += instances.size();
        ++frame;
    }
    state.counters["particles_per_frame"] =
        static_cast<double>(drawn) / static_cast<double>(state.iterations() > 0 ? state.iterations() : 1);
}
BENCHMARK(BM_SixBursts)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
