// A headless match frame: the whole Engine::run_frame with the autopilot
// steering the player, and its parts timed through the frame probe. Matches
// keep going (the next arena's match starts when one ends); the frames that
// build a new match are left out of these figures (see match_setup_bench).
// BM_MatchFrameDisplay (match_display_bench) times the same frames with the
// names and prompts switched off and on.
//
// Each iteration is one frame, timed on its own (manual time), so the mean
// is per frame; *_p50_us counters are the median frame (or step) of the run.
#include <benchmark/benchmark.h>

#include "engine/core/scene_impl.hpp"
#include "game/match_display/match_feedback.hpp"
#include "headless_match.hpp"
#include "phase_clock.hpp"
#include "tick_clock.hpp"
#include "timed_frames.hpp"
#include "timing_samples.hpp"

namespace ga::bench {
namespace {

void BM_MatchFrame(benchmark::State& state) {
    HeadlessMatch m;
    m.start_next_match();
    time_match_frames(state, m, "frame");
}
BENCHMARK(BM_MatchFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0)->Repetitions(3);

// The same frames cut into the parts that cost: the crowd update, the
// physics steps (with the player's steering re-plan and trigger detection),
// every component's on_frame (the director's CalculateDistances among them)
// and everything else.
void BM_MatchFrameParts(benchmark::State& state) {
    HeadlessMatch m;
    m.start_next_match();
    PhaseClock clock;
    m.engine().set_frame_probe(&clock);
    TimingSamples frame, crowd, physics, frame_steps, other;
    for (auto _ : state) {
        m.prepare_frame();
        clock.begin_frame();
        m.run_frame();
        const double total = clock.frame_seconds();
        const double c = clock.seconds(FramePhase::crowd);
        const double p = clock.seconds(FramePhase::physics_step);
        const double f = clock.seconds(FramePhase::frame_steps);
        state.SetIterationTime(total);
        frame.add(total);
        crowd.add(c);
        if (clock.physics_steps() > 0) physics.add(p / clock.physics_steps());
        frame_steps.add(f);
        other.add(total - c - p - f);
    }
    m.engine().set_frame_probe(nullptr);
    frame.report(state, "frame");
    crowd.report(state, "crowd");
    physics.report(state, "physics_step");
    frame_steps.report(state, "on_frame");
    other.report(state, "other");
}
BENCHMARK(BM_MatchFrameParts)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0)->Repetitions(3);

// One crowd update for the six agents (plus the engine's warp check and
// the write-back of positions and turns): SceneImpl::run_crowd inside real
// frames. An iteration is one frame; its time is the crowd phase alone.
void BM_CrowdUpdate(benchmark::State& state) {
    HeadlessMatch m;
    m.start_next_match();
    PhaseClock clock;
    m.engine().set_frame_probe(&clock);
    TimingSamples crowd;
    for (auto _ : state) {
        m.prepare_frame();
        clock.begin_frame();
        m.run_frame();
        const double c = clock.seconds(FramePhase::crowd);
        state.SetIterationTime(c);
        crowd.add(c);
    }
    m.engine().set_frame_probe(nullptr);
    crowd.report(state, "crowd");
}
BENCHMARK(BM_CrowdUpdate)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0)->Repetitions(3);

// One fixed physics step of a running match: SceneImpl::run_physics_step,
// i.e. on_physics_step of every component (the player's steering), the
// colliders following their objects, trigger detection and the contact
// handlers. An iteration is one step (frames without a step are skipped).
void BM_PhysicsStep(benchmark::State& state) {
    HeadlessMatch m;
    m.start_next_match();
    PhaseClock clock;
    m.engine().set_frame_probe(&clock);
    TimingSamples steps;
    for (auto _ : state) {
        do {
            m.prepare_frame();
            clock.begin_frame();
            m.run_frame();
        } while (clock.physics_steps() == 0);
        const double s = clock.seconds(FramePhase::physics_step) / clock.physics_steps();
        state.SetIterationTime(s);
        steps.add(s);
    }
    m.engine().set_frame_probe(nullptr);
    steps.report(state, "step");
}
BENCHMARK(BM_PhysicsStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0)->Repetitions(3);

// What the match's feedback (the player's ring, the zone marks, the absorb
// bursts) adds to a headless frame: MatchFeedback's after-frame step, timed
// on its own once after each real frame. It is the only per-frame work the
// feedback brings; its particle emitters take no step headless.
void BM_MatchFeedbackStep(benchmark::State& state) {
    HeadlessMatch m;
    m.start_next_match();
    const TickClock clock;
    TimingSamples steps;
    for (auto _ : state) {
        m.prepare_frame();
        m.run_frame();
        auto* feedback = m.scene().find_component<MatchFeedback>();
        if (feedback == nullptr) {
            state.SkipWithError("the match scene has no MatchFeedback");
            return;
        }
        const TickClock::Ticks t0 = TickClock::now();
        feedback->on_after_frame();
        const double s = clock.seconds(t0, TickClock::now());
        state.SetIterationTime(s);
        steps.add(s);
    }
    steps.report(state, "feedback");
}
// Manual time counts only the step, a small part of each frame: a fixed
// count of frames (about three seconds of them) instead of a minimum time.
BENCHMARK(BM_MatchFeedbackStep)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200000)->Repetitions(3);

}  // namespace
}  // namespace ga::bench
