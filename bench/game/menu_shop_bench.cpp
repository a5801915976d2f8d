// The menu's own costs, headless: loading "01 StartMenu" to its first
// frame (start-ups, the first badge refresh and labels included), the shop's
// badge refresh alone, and the two scene switches of the loop: PLAY to the
// match's first frame (the arena's bake included) and CONTINUE back to the
// menu's first frame. *_p50_us counters are the median iteration.
#include <benchmark/benchmark.h>

#include "app/game_instance.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/match_display/button_manager.hpp"
#include "game/menu/menu_buttons.hpp"
#include "menu_game.hpp"
#include "platform/scenes.hpp"
#include "timing_samples.hpp"

namespace ga::bench {
namespace {

void BM_MenuLoadToFirstFrame(benchmark::State& state) {
    auto game = headless_menu_game(1);
    TimingSamples samples;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game->engine().load(SceneManager::kMenuScene);
        game->step(FrameInput{});
        const double s = seconds_between(t0, Clock::now());
        state.SetIterationTime(s);
        samples.add(s);
    }
    samples.report(state, "load");
}
BENCHMARK(BM_MenuLoadToFirstFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

void BM_BadgeRefresh(benchmark::State& state) {
    auto game = headless_menu_game(1);
    auto& menu = *game->active_scene()->find_component<MenuButtons>();
    TimingSamples samples;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        menu.refresh_badges();
        const double s = seconds_between(t0, Clock::now());
        state.SetIterationTime(s);
        samples.add(s);
    }
    samples.report(state, "refresh");
}
BENCHMARK(BM_BadgeRefresh)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20000);

// PLAY to the match's first frame, then CONTINUE to the menu's first frame,
// timed apart. Arenas in turn, so some bakes are first-time ones.
void BM_MenuMatchMenu(benchmark::State& state) {
    auto game = headless_menu_game(1);
    TimingSamples to_match, to_menu;
    for (auto _ : state) {
        auto t0 = Clock::now();
        game->active_scene()->find_component<MenuButtons>()->PlayGame();
        game->step(FrameInput{});
        to_match.add(seconds_between(t0, Clock::now()));
        // End the match as its director does, then pay out.
        game->active_scene()->find_component<InstantiatePlayer>()->_statsWindow->set_active(true);
        game->step(FrameInput{});
        t0 = Clock::now();
        game->active_scene()->find_component<ButtonManager>()->ContinueBtn();
        game->step(FrameInput{});
        const double back = seconds_between(t0, Clock::now());
        to_menu.add(back);
        state.SetIterationTime(back);
    }
    to_match.report(state, "to_match");
    to_menu.report(state, "to_menu");
}
BENCHMARK(BM_MenuMatchMenu)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
}  // namespace ga::bench
