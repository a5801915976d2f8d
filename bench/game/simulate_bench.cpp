// `grabarena simulate` throughput: whole matches played back to back as the
// command plays them (seed 1, arenas in turn, the autopilot steering), set-up
// included. items_per_second is matches per second.
//  - SimulateMatches: one engine on this thread.
//  - SimulateScaling: the same batch through Simulation::run on one worker
//    and on one a core, each with its own engines; linear_share is how much
//    of N times the one-worker rate the N workers reach (1 = linear), and
//    cpu_share the same for processor time a match (1: the workers do not
//    slow each other; on a busy machine this is the figure that still says
//    something, as the wall-clock share then only shows the cores granted).
#include <benchmark/benchmark.h>

#include <time.h>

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

double process_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Rate {
    double matches_per_second = 0.0;      // wall clock
    double matches_per_cpu_second = 0.0;  // processor time of all threads
};

// `matches` matches on `jobs` workers, game start-up included.
Rate measure(int jobs, std::int64_t matches) {
    SimulationOptions options;
    options.matches = matches;
    options.seed = 1;
    options.jobs = jobs;
    NullBuffer sink;
    std::ostream out(&sink);
    const auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = process_cpu_seconds();
    Simulation simulation(
        [](std::string& error) {
            GameOptions g;
            g.memory_store = true;
            return GameInstance::create(g, error);
        },
        options);
    if (simulation.run(out) != 0) return {};
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    const double cpu = process_cpu_seconds() - cpu0;
    return {static_cast<double>(matches) / s, static_cast<double>(matches) / cpu};
}

void BM_SimulateScaling(benchmark::State& state) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // Enough matches that every worker plays a few dozen and start-up is small.
    constexpr std::int64_t kPerWorker = 40;
    Rate one, all;
    for (auto _ : state) {
        one = measure(1, kPerWorker);
        all = measure(cores, kPerWorker * cores);
    }
    state.counters["cores"] = cores;
    state.counters["jobs1_matches_per_s"] = one.matches_per_second;
    state.counters["jobsN_matches_per_s"] = all.matches_per_second;
    state.counters["linear_share"] =
        one.matches_per_second > 0.0 ? all.matches_per_second / (one.matches_per_second * cores) : 0.0;
    state.counters["cpu_share"] =
        one.matches_per_cpu_second > 0.0 ? all.matches_per_cpu_second / one.matches_per_cpu_second : 0.0;
}
BENCHMARK(BM_SimulateScaling)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace ga::bench
