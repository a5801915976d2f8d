// The grabarena process, headless, started fresh every iteration:
//  - StartToFirstFrame: `grabarena script` of a two-line scenario (load the
//    match, run one frame): process start, reading and checking the assets,
//    the clips' names and lengths (nothing synthesised), a fresh store, the
//    match set-up with its navigation bake, the first frame, and exit.
//  - PeakMemory: `grabarena simulate --matches 20 --seed 1 --jobs 1`.
//  - MemoryPerEngine: the same 40 matches at --jobs 1 and --jobs 8; each
//    worker has an engine and a store of its own, and per_engine_MB is
//    (peak at 8 - peak at 1) / 7.
// The counter max_rss_MB is the game process's peak resident memory.
// Iteration time is wall time from spawn to reaped. Peak memory comes from
// one more run under /usr/bin/time: a child spawned from this (large)
// benchmark process would count this process's pages as its own until its
// exec, so only a small parent such as time(1) sees the game's true peak.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "timing_samples.hpp"

namespace ga::bench {
namespace {

ChildRun run_game(const std::vector<std::string>& args) { return run_child(GA_GRABARENA_PATH, args); }

// The game's peak resident memory in megabytes, by time(1); -1 when it
// cannot be measured (no /usr/bin/time, or the run failed).
double peak_memory_mb(const std::vector<std::string>& args) {
    char report[] = "/tmp/grab-arena-rss-XXXXXX";
    const int fd = mkstemp(report);
    if (fd < 0) return -1.0;
    close(fd);
    std::vector<std::string> time_args = {"-f", "%M", "-o", report, GA_GRABARENA_PATH};
    time_args.insert(time_args.end(), args.begin(), args.end());
    const ChildRun run = run_child("/usr/bin/time", time_args);
    double kilobytes = -1.0;
    if (run.ok) {
        std::ifstream in(report);
        in >> kilobytes;
        if (!in) kilobytes = -1.0;
    }
    std::remove(report);
    return kilobytes < 0.0 ? -1.0 : kilobytes / 1024.0;
}

std::string write_first_frame_scenario() {
    char path[] = "/tmp/grab-arena-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    close(fd);
    std::ofstream out(path, std::ios::trunc);
    out << "{\"load\": \"10 Play\"}\n{\"frames\": 1}\n";
    return path;
}

void report_child(benchmark::State& state, TimingSamples& wall, const std::vector<std::string>& args) {
    state.counters["wall_p50_ms"] = wall.quantile(0.5) * 1e3;
    state.counters["max_rss_MB"] = peak_memory_mb(args);
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const std::string scenario = write_first_frame_scenario();
    if (scenario.empty()) {
        state.SkipWithError("cannot write the scenario");
        return;
    }
    const std::vector<std::string> args = {"script", scenario, "--seed", "1"};
    TimingSamples wall;
    for (auto _ : state) {
        const ChildRun run = run_game(args);
        if (!run.ok) {
            state.SkipWithError("grabarena script failed");
            break;
        }
        state.SetIterationTime(run.seconds);
        wall.add(run.seconds);
    }
    report_child(state, wall, args);
    std::remove(scenario.c_str());
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30)->Repetitions(3);

void BM_PeakMemory(benchmark::State& state) {
    const std::vector<std::string> args = {"simulate", "--matches", "20", "--seed", "1", "--jobs", "1"};
    TimingSamples wall;
    for (auto _ : state) {
        const ChildRun run = run_game(args);
        if (!run.ok) {
            state.SkipWithError("grabarena simulate failed");
            break;
        }
        state.SetIterationTime(run.seconds);
        wall.add(run.seconds);
    }
    report_child(state, wall, args);
}
BENCHMARK(BM_PeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(3);

void BM_MemoryPerEngine(benchmark::State& state) {
    auto args = [](const char* jobs) {
        return std::vector<std::string>{"simulate", "--matches", "40", "--seed", "1", "--jobs", jobs};
    };
    double one = -1.0, eight = -1.0;
    for (auto _ : state) {
        one = peak_memory_mb(args("1"));
        eight = peak_memory_mb(args("8"));
        if (one < 0.0 || eight < 0.0) {
            state.SkipWithError("grabarena simulate failed, or /usr/bin/time is missing");
            break;
        }
    }
    state.counters["jobs1_rss_MB"] = one;
    state.counters["jobs8_rss_MB"] = eight;
    state.counters["per_engine_MB"] = (eight - one) / 7.0;
}
BENCHMARK(BM_MemoryPerEngine)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace ga::bench
