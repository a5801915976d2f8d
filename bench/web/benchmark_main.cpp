/*
 * Gathers benchmarks during static initialisation, then times them in turn from main. The
 * BENCHMARK macros call add(), which fills the one registry that main walks. Each attempt runs the
 * whole function again with a new State, so its setup outside the loop is timed too.
 */
#include "benchmark/benchmark.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace benchmark::internal {
namespace {

struct Registered {
    std::string name;
    std::function<void(State&)> run;
};

// A local static is built on first use, so add() can run from another file's initialisers in
// whatever order they come.
std::vector<Registered>& registry() {
    static std::vector<Registered> all;
    return all;
}

double seconds_for(const Registered& b, std::int64_t iterations, std::map<std::string, double>& counters) {
    State state(iterations);
    const auto start = std::chrono::steady_clock::now();
    b.run(state);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    counters = state.counters;
    return took.count();
}

}  // namespace

int add(std::string name, std::function<void(State&)> run) {
    registry().push_back({std::move(name), std::move(run)});
    // The value only gives the macro's static int something to be initialised with.
    return 0;
}

}  // namespace benchmark::internal

// Runs every benchmark whose name contains the text after
// --benchmark_filter= (all of them without it): iterations grow tenfold
// until a run takes half a second, and that run is reported.
int main(int argc, char** argv) {
    const char* filter = "";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--benchmark_filter=", 19) == 0) filter = argv[i] + 19;
    }
    std::printf("%-50s %15s %12s\n", "Benchmark", "Time", "Iterations");
    for (const auto& b : benchmark::internal::registry()) {
        if (b.name.find(filter) == std::string::npos) continue;
        std::map<std::string, double> counters;
        std::int64_t iterations = 1;
        double took = benchmark::internal::seconds_for(b, iterations, counters);
        while (took < 0.5 && iterations < 1'000'000'000) {
            // Near the goal it only doubles, to overshoot less: 0.04 s leads to about 0.4 s, then
            // 0.8 s, which ends the loop.
            iterations *= took < 0.05 ? 10 : 2;
            took = benchmark::internal::seconds_for(b, iterations, counters);
        }
        std::printf("%-50s %12.0f ns %12lld", b.name.c_str(), took * 1e9 / static_cast<double>(iterations),
                    static_cast<long long>(iterations));
        for (const auto& [name, value] : counters) std::printf(" %s=%g", name.c_str(), value);
        std::printf("\n");
    }
    return 0;
}
