// One InstantiatePlayer::CalculateDistances call (the grab zones opened and
// closed from the six characters' distances) in a real match. Calls run
// back to back on the current positions; every kCallsPerFrame calls the
// match moves on by one untimed frame, so the positions, phases and active
// characters are those of real play.
#include <benchmark/benchmark.h>

#include "game/match/instantiate_player.hpp"
#include "headless_match.hpp"

namespace ga::bench {
namespace {

constexpr int kCallsPerFrame = 256;

void BM_CalculateDistances(benchmark::State& state) {
    HeadlessMatch m;
    m.start_next_match();
    InstantiatePlayer* director = &m.director();
    int calls = 0;
    for (auto _ : state) {
        director->CalculateDistances(InstantiatePlayer::kMinReach, InstantiatePlayer::kMaxReach);
        if (++calls == kCallsPerFrame) {
            calls = 0;
            state.PauseTiming();
            m.play_frame();
            director = &m.director();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_CalculateDistances)->Unit(benchmark::kNanosecond)->MinTime(1.0)->Repetitions(3);

}  // namespace
}  // namespace ga::bench
