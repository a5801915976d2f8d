// A windowed cold start against the least a window costs, in one run:
//  - bare: bench/render_gl's bare_window: SDL video, a window with the
//    game's GL 3.3 core context, one cleared frame swapped, exit;
//  - game: `grabarena --frames 1` on a store made by one earlier start (a
//    returning player): the first menu frame presented, and exit.
// Both tell the moment their first swap returned (GRABARENA_PRESENTED_FD);
// the start is process spawn to that moment, and what follows, to the
// process reaped, is its teardown, counted apart.
// Each iteration runs both, in turns (bare first, then the game first), so
// a change in the machine's load falls on both. Counters: the medians of
// each start and of the game's extra start time over the bare window in the
// same iteration (extra_p50_ms), its 90th percentile, and the medians of
// the teardowns.
//
// GRABARENA=path measures another build of the game (an older one, for a
// before and after; it must tell its first present too). Needs a display (DISPLAY, e.g. Xvfb with Mesa);
// skipped without one.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "timing_samples.hpp"

namespace ga::bench {
namespace {

void BM_WindowedColdStart(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        state.SkipWithError("needs a display (run under Xvfb)");
        return;
    }
    char dir[] = "/tmp/grab-arena-cold-XXXXXX";
    if (mkdtemp(dir) == nullptr) {
        state.SkipWithError("cannot make a data directory");
        return;
    }
    const char* other = std::getenv("GRABARENA");
    const std::string game_path = other != nullptr && *other != '\0' ? other : GA_GRABARENA_PATH;
    const std::vector<std::string> game_args = {"--data-dir", dir, "--frames", "1", "--seed", "1"};
    // The first start writes the store; the timed ones find it.
    if (!run_child(game_path, game_args, true).ok || !run_child(GA_BARE_WINDOW_PATH, {}, true).ok) {
        state.SkipWithError("grabarena or bare_window did not start (no display?) or did not tell its first present");
        std::filesystem::remove_all(dir);
        return;
    }
    TimingSamples bare, game, extra, bare_teardown, game_teardown;
    bool game_first = false;
    for (auto _ : state) {
        ChildRun b, g;
        if (game_first) {
            g = run_child(game_path, game_args, true);
            b = run_child(GA_BARE_WINDOW_PATH, {}, true);
        } else {
            b = run_child(GA_BARE_WINDOW_PATH, {}, true);
            g = run_child(game_path, game_args, true);
        }
        game_first = !game_first;
        if (!b.ok || !g.ok) {
            state.SkipWithError("a start failed");
            break;
        }
        state.SetIterationTime(g.presented_seconds);
        bare.add(b.presented_seconds);
        game.add(g.presented_seconds);
        extra.add(g.presented_seconds - b.presented_seconds);
        bare_teardown.add(b.seconds - b.presented_seconds);
        game_teardown.add(g.seconds - g.presented_seconds);
    }
    state.counters["bare_p50_ms"] = bare.quantile(0.5) * 1e3;
    state.counters["game_p50_ms"] = game.quantile(0.5) * 1e3;
    state.counters["extra_p50_ms"] = extra.quantile(0.5) * 1e3;
    state.counters["extra_p90_ms"] = extra.quantile(0.9) * 1e3;
    state.counters["bare_teardown_p50_ms"] = bare_teardown.quantile(0.5) * 1e3;
    state.counters["game_teardown_p50_ms"] = game_teardown.quantile(0.5) * 1e3;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WindowedColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace ga::bench
