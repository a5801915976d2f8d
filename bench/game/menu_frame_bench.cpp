// The headless menu frame, UI step included: the real "01 StartMenu" with
// no finger, with a finger held still, and with a tap every other frame on
// the menu's background (each tap's two frames lay the UI out and hit-test
// it). *_p50_us counters are the median frame; ui_step_p50_us is the UI
// phase alone (advertising reports, typing, touches, clicks), through the
// frame probe.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_instance.hpp"
#include "app/held_touch.hpp"
#include "phase_clock.hpp"
#include "timing_samples.hpp"

namespace ga::bench {
namespace {

enum class Finger { none, held, tapping };

std::unique_ptr<GameInstance> menu_game() {
    GameOptions options;
    options.temporary_data = true;
    options.seed = 1;
    options.audio = AudioMode::silent;
    std::string error;
    auto game = GameInstance::create(options, error);
    if (!game) {
        std::fprintf(stderr, "menu benchmark: %s\n", error.c_str());
        std::exit(1);
    }
    game->start();
    return game;
}

void run_menu(benchmark::State& state, Finger finger_mode) {
    auto game = menu_game();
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
