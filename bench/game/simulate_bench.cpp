// `grabarena simulate` throughput: whole matches played back to back as the
// command plays them (seed 1, arenas in turn, the autopilot steering), set-up
// included. items_per_second is matches per second.
//  - SimulateMatches: one engine on this thread.
//  - SimulateScaling: the same batch through Simulation::run on one worker
//    and on one a core, each with its own engines; linear_share is how much
//    of N times the one-worker rate the N workers reach (1 = linear).
#include <benchmark/benchmark.h>

#include <chrono>
#include <ostream>
#include <streambuf>
#include <thread>

#include "app/game_instance.hpp"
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

// Swallows the lines.
class NullBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Matches a second of `matches` matches on `jobs` workers, game start-up included.
double matches_per_second(int jobs, std::int64_t matches) {
    SimulationOptions options;
    options.matches = matches;
    options.seed = 1;
    options.jobs = jobs;
    NullBuffer sink;
    std::ostream out(&sink);
    const auto t0 = std::chrono::steady_clock::now();
    Simulation simulation(
        [](std::string& error) {
            GameOptions g;
            g.memory_store = true;
            return GameInstance::create(g, error);
        },
        options);
    if (simulation.run(out) != 0) return 0.0;
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return static_cast<double>(matches) / s;
}

void BM_SimulateScaling(benchmark::State& state) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Enough matches that every worker plays a few dozen and start-up is small.
    constexpr std::int64_t kPerWorker = 40;
    double one = 0.0, all = 0.0;
    for (auto _ : state) {
        one = matches_per_second(1, kPerWorker);
        all = matches_per_second(cores, kPerWorker * cores);
    }
    state.counters["cores"] = cores;
    state.counters["jobs1_matches_per_s"] = one;
    state.counters["jobsN_matches_per_s"] = all;
    state.counters["linear_share"] = one > 0.0 ? all / (one * cores) : 0.0;
}
BENCHMARK(BM_SimulateScaling)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace ga::bench
