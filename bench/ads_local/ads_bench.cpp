// What the local advertising service costs the game: a frame's hand-over
// when nothing is on its way (every frame of a match), and its start-up
// (initialise, then the next frame's hand-over, which starts the worker).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include "engine/ads_local/local_ad_service.hpp"
#include "platform/log.hpp"

namespace ga {
namespace {

LocalAdSettings bench_settings() {
    LocalAdSettings s;
    s.usable = true;
    s.ids = {"app", "banner", "interstitial", "rewarded"};
    s.latency_seconds = 0.0;
    return s;
}

struct Clocked {
    explicit Clocked(AdTiming timing) : service(bench_settings(), timing, 1, log) { service.attach(clock); }
    ~Clocked() { service.detach(); }
    void frame() {
        clock.delta = 1.0f / 60.0f;
        clock.time += clock.delta;
        ++clock.frame;
        service.hand_over_reports();
    }
    NullLog log;
    FrameTime clock;
    LocalAdService service;
};

// Initialised, worker running, a loaded interstitial and video held as a
// match holds them, nothing pending.
void BM_IdleFrame(benchmark::State& state, AdTiming timing) {
    Clocked c(timing);
    c.service.initialize("app");
    c.frame();
    auto interstitial = c.service.create_interstitial("interstitial");
    interstitial->load();
    c.service.rewarded_video().load("rewarded");
    // A window's worker answers in its own time.
    for (int i = 0; i < 1000 && !interstitial->is_loaded(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        c.frame();
    }
    if (!interstitial->is_loaded()) state.SkipWithError("the interstitial did not load");
    for (auto _ : state) c.frame();
}
BENCHMARK_CAPTURE(BM_IdleFrame, window, AdTiming::wall);
BENCHMARK_CAPTURE(BM_IdleFrame, headless, AdTiming::frames);

// From the menu's first initialise to a running worker: the service made,
// initialised, and the next frame's hand-over; then taken down again.
void BM_StartUp(benchmark::State& state) {
    for (auto _ : state) {
        auto c = std::make_unique<Clocked>(AdTiming::wall);
        c->service.initialize("app");
        c->frame();
        c->frame();
        if (!c->service.worker_running()) state.SkipWithError("no worker");
        state.PauseTiming();
        c.reset();  // joining is the exit's cost, not the start-up's
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUp)->Unit(benchmark::kMicrosecond);

// One load answered, as a banner request costs it: load, the worker's
// answer, the hand-over that reports it.
void BM_LoadAnswered(benchmark::State& state) {
    Clocked c(AdTiming::frames);
    c.service.initialize("app");
    c.frame();
    for (auto _ : state) {
        auto banner = c.service.create_banner("banner");
        banner->load();
        c.frame();
        banner->destroy();
    }
}
BENCHMARK(BM_LoadAnswered)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ga
