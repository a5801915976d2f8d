// Setting up a match: from the request to load "10 Play" (coming from the
// menu, as a player does) to the end of the match's first frame. That
// covers building the scene from its data, placing the arena, baking its
// navigation mesh, copying six characters and their tools, and the first
// frame's start-ups and steps. Arenas 0..19 in turn; each iteration is one
// set-up, timed on its own (the trip back to the menu is not timed).
#include <benchmark/benchmark.h>

#include "engine/core/scene_impl.hpp"
#include "headless_match.hpp"
#include "phase_clock.hpp"
#include "tick_clock.hpp"
#include "timing_samples.hpp"

namespace ga::bench {
namespace {

// first_time: every set-up bakes its arena (the engine's cache of finished
// bakes is dropped before each, untimed); arena_played_before: all twenty
// arenas were played once first, so every bake comes from the cache.
void BM_MatchSetup(benchmark::State& state, bool arenas_played_before) {
    HeadlessMatch m;
    if (arenas_played_before) {
        for (int arena = 0; arena < 20; ++arena) m.start_next_match();
    }
    PhaseClock clock;
    const TickClock ticks;
    m.engine().set_frame_probe(&clock);
    TimingSamples setup, build;
    for (auto _ : state) {
        m.back_to_menu();
        if (!arenas_played_before) m.engine().drop_backend_caches();
        const TickClock::Ticks t0 = TickClock::now();
        m.request_next_match();
        clock.begin_frame();
        m.run_frame();
        const double s = ticks.seconds(t0, TickClock::now());
        state.SetIterationTime(s);
        setup.add(s);
        build.add(clock.seconds(FramePhase::scene_switch));
    }
    m.engine().set_frame_probe(nullptr);
    state.counters["setup_p50_ms"] = setup.quantile(0.5) * 1e3;
    state.counters["setup_max_ms"] = setup.quantile(1.0) * 1e3;
    state.counters["scene_build_p50_ms"] = build.quantile(0.5) * 1e3;
}
BENCHMARK_CAPTURE(BM_MatchSetup, first_time, false)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Repetitions(3);
BENCHMARK_CAPTURE(BM_MatchSetup, arena_played_before, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Repetitions(3);

}  // namespace
}  // namespace ga::bench
