// Headless match frames timed one at a time (manual time, so the mean is per
// frame), for the benchmarks that compare whole frames. Each frame is readied
// untimed: the next match when one is over, then `before` (a benchmark's own
// change to the scene), then the autopilot's steering. Only run_frame() is
// timed; the report adds the median and the slow tail under `name`.
#pragma once

#include <benchmark/benchmark.h>

#include "headless_match.hpp"
#include "tick_clock.hpp"
#include "timing_samples.hpp"

namespace ga::bench {

template <typename Before>
void time_match_frames(benchmark::State& state, HeadlessMatch& m, const char* name, Before before) {
    const TickClock clock;
    TimingSamples frames;
    for (auto _ : state) {
        if (m.match_over()) m.start_next_match();
        before();
        m.steer();
        const TickClock::Ticks t0 = TickClock::now();
        m.run_frame();
        const double s = clock.seconds(t0, TickClock::now());
        state.SetIterationTime(s);
        frames.add(s);
    }
    frames.report(state, name);
}

inline void time_match_frames(benchmark::State& state, HeadlessMatch& m, const char* name) {
    time_match_frames(state, m, name, [] {});
}

}  // namespace ga::bench
