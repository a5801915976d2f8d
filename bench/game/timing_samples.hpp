// Per-iteration timings of a benchmark, kept so the report can give the
// median of the iterations themselves (Google Benchmark's own aggregates
// are over repetitions of means) and the slow tail.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace ga::bench {

using Clock = std::chrono::steady_clock;

inline double seconds_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

class TimingSamples {
public:
    void add(double seconds) { samples_.push_back(seconds); }
    std::size_t size() const { return samples_.size(); }

    // The q-quantile (0.5: median) in seconds; 0 when empty. Reorders the samples.
    double quantile(double q) {
        if (samples_.empty()) return 0.0;
        const auto k = static_cast<std::size_t>(q * static_cast<double>(samples_.size() - 1) + 0.5);
        std::nth_element(samples_.begin(), samples_.begin() + static_cast<std::ptrdiff_t>(k), samples_.end());
        return samples_[k];
    }

    // Median and 99th percentile as counters `<name>_p50_us` and `<name>_p99_us`.
    void report(benchmark::State& state, const std::string& name) {
        state.counters[name + "_p50_us"] = quantile(0.5) * 1e6;
        state.counters[name + "_p99_us"] = quantile(0.99) * 1e6;
    }

private:
    std::vector<double> samples_;
};

}  // namespace ga::bench
