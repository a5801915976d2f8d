// The headless menu frame, UI step included: the real "01 StartMenu" with
// no finger, with a finger held still, and with a tap every other frame on
// the menu's background (each tap's two frames lay the UI out and hit-test
// it). *_p50_us counters are the median frame; ui_step_p50_us is the UI
// phase alone (advertising reports, typing, touches, clicks), through the
// frame probe.
#include <benchmark/benchmark.h>

#include "app/game_instance.hpp"
#include "app/held_touch.hpp"
#include "menu_game.hpp"
#include "phase_clock.hpp"
#include "timing_samples.hpp"

namespace ga::bench {
namespace {

enum class Finger { none, held, tapping };

void run_menu(benchmark::State& state, Finger finger_mode) {
    auto game = headless_menu_game();
    PhaseClock clock;
    game->engine().set_frame_probe(&clock);
    HeldTouch finger;
    // Over the menu's background, clear of its button.
    const Vec2 spot{100, 400};
    if (finger_mode == Finger::held) finger.touch(spot, TouchPhase::began);
    FrameInput input;
    TimingSamples frames, ui;
    bool down = false;
    for (auto _ : state) {
        if (finger_mode == Finger::tapping) {
            if (down) {
                finger.release();
            } else {
                finger.touch(spot, TouchPhase::began);
            }
            down = !down;
        }
        input.touches = finger.next_frame();
        clock.begin_frame();
        game->step(input);
        const double s = clock.frame_seconds();
        state.SetIterationTime(s);
        frames.add(s);
        ui.add(clock.seconds(FramePhase::ui));
    }
    frames.report(state, "frame");
    state.counters["ui_step_p50_us"] = ui.quantile(0.5) * 1e6;
}

void BM_MenuFrame(benchmark::State& state) { run_menu(state, Finger::none); }
void BM_MenuFrameFingerHeld(benchmark::State& state) { run_menu(state, Finger::held); }
void BM_MenuFrameTapping(benchmark::State& state) { run_menu(state, Finger::tapping); }
BENCHMARK(BM_MenuFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MenuFrameFingerHeld)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_MenuFrameTapping)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace
}  // namespace ga::bench
