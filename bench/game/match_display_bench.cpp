// What the names, the podium bar and the help prompt add to a headless match
// frame (their budget: 0.3 µs together).
//
// BM_MatchFrameDisplay/0 plays with InGameText and InGameHelp switched off
// from each match's first frame on, /1 with them on, in the same run: the
// difference of the two medians is their share of a frame, within the
// frame's own noise. BM_MatchDisplaySteps times just their two per-frame
// steps, called once more after each played frame, which is the figure to
// hold against the budget.
#include <benchmark/benchmark.h>

#include "engine/core/scene_impl.hpp"
#include "game/match_display/in_game_help.hpp"
#include "game/match_display/in_game_text.hpp"
#include "headless_match.hpp"
#include "tick_clock.hpp"
#include "timed_frames.hpp"
#include "timing_samples.hpp"

namespace ga::bench {
namespace {

// Switches the match's names and help prompt off once the match has run its
// first frame (names drawn, podium filled, the opening prompt started).
void switch_display_off(HeadlessMatch& m) {
    if (auto* names = m.scene().find_component<InGameText>(); names && names->enabled()) names->set_enabled(false);
    if (auto* help = m.scene().find_component<InGameHelp>(); help && help->enabled()) help->set_enabled(false);
}

void BM_MatchFrameDisplay(benchmark::State& state) {
    const bool on = state.range(0) != 0;
    HeadlessMatch m;
    m.start_next_match();
    time_match_frames(state, m, "frame", [&] {
        if (!on) switch_display_off(m);
    });
}
BENCHMARK(BM_MatchFrameDisplay)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("display")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(3.0)
    ->Repetitions(3);

void BM_MatchDisplaySteps(benchmark::State& state) {
    HeadlessMatch m;
    m.start_next_match();
    const TickClock clock;
    TimingSamples steps;
    for (auto _ : state) {
        m.play_frame();
        InGameText* names = m.scene().find_component<InGameText>();
        InGameHelp* help = m.scene().find_component<InGameHelp>();
        const TickClock::Ticks t0 = TickClock::now();
        if (names) names->on_frame();
        if (help) help->on_frame();
        const double s = clock.seconds(t0, TickClock::now());
        state.SetIterationTime(s);
        steps.add(s);
    }
    steps.report(state, "steps");
}
// A fixed count: the timed part is so short that a minimum time would play
// millions of untimed frames.
BENCHMARK(BM_MatchDisplaySteps)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(100000)->Repetitions(3);

}  // namespace
}  // namespace ga::bench
