// A windowed cold start against the least a window costs, in one run:
//  - bare: bench/render_gl's bare_window: SDL video, a window with the
//    game's GL 3.3 core context, one cleared frame swapped, exit;
//  - game: `grabarena --frames 1` on a store made by one earlier start (a
//    returning player): process start to the first menu frame presented,
//    and exit.
// Each iteration runs both, in turns (bare first, then the game first), so
// a change in the machine's load falls on both. Counters: the medians of
// each and of the game's extra time over the bare window in the same
// iteration (extra_p50_ms), and its 90th percentile.
//
// GRABARENA=path measures another build of the game (an older one, for a
// before and after). Needs a display (DISPLAY, e.g. Xvfb with Mesa);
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
    if (!run_child(game_path, game_args).ok || !run_child(GA_BARE_WINDOW_PATH, {}).ok) {
        state.SkipWithError("grabarena or bare_window did not start (no display?)");
        std::filesystem::remove_all(dir);
        return;
    }
    TimingSamples bare, game, extra;
    bool game_first = false;
    for (auto _ : state) {
        ChildRun b, g;
        if (game_first) {
            g = run_child(game_path, game_args);
            b = run_child(GA_BARE_WINDOW_PATH, {});
        } else {
            b = run_child(GA_BARE_WINDOW_PATH, {});
            g = run_child(game_path, game_args);
        }
        game_first = !game_first;
        if (!b.ok || !g.ok) {
            state.SkipWithError("a start failed");
            break;
        }
        state.SetIterationTime(g.seconds);
        bare.add(b.seconds);
        game.add(g.seconds);
        extra.add(g.seconds - b.seconds);
    }
    state.counters["bare_p50_ms"] = bare.quantile(0.5) * 1e3;
    state.counters["game_p50_ms"] = game.quantile(0.5) * 1e3;
    state.counters["extra_p50_ms"] = extra.quantile(0.5) * 1e3;
    state.counters["extra_p90_ms"] = extra.quantile(0.9) * 1e3;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WindowedColdStart)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
}  // namespace ga::bench
