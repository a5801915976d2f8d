// `grabarena simulate` throughput: whole matches played back to back as the
// command plays them (seed 1, arenas in turn, the autopilot steering), set-up
// included. items_per_second is matches per second.
#include <benchmark/benchmark.h>

#include "app/simulation.hpp"
#include "headless_match.hpp"

namespace ga::bench {
namespace {

void BM_SimulateMatches(benchmark::State& state) {
    HeadlessMatch game(1);
    const SimulationOptions options;
    MatchPlayer player(game.game(), options.frame_time, false);
    std::int64_t number = 0, frames = 0;
    for (auto _ : state) {
        const MatchResult r = player.play(plan_match(options, ++number));
        frames += r.frames;
        benchmark::DoNotOptimize(r.outcome);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames_per_second"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SimulateMatches)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(3);

}  // namespace
}  // namespace ga::bench
