// What the local advertising service costs the game: a frame's hand-over
// when nothing is on its way (every frame of a match), the same inside a
// whole engine frame, and its start-up (initialise, then the next frame's
// hand-over, which starts the worker).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/ads_local/local_ad_service.hpp"
#include "engine/core/assets.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/engine.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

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

// A whole engine frame of a scene with nothing in it, with the engine's
// no-ad service and with the local service idle (initialised, its worker
// running, an interstitial loaded): the difference is what the service adds
// to every frame.
class NoPrefs final : public Prefs {
public:
    std::int32_t get_int(std::string_view, std::int32_t f) const override { return f; }
    void set_int(std::string_view, std::int32_t) override {}
    std::string get_string(std::string_view, std::string_view f) const override { return std::string(f); }
    void set_string(std::string_view, std::string_view) override {}
    Kind kind_of(std::string_view) const override { return Kind::absent; }
};

void BM_EngineFrame(benchmark::State& state, bool local_ads) {
    ComponentRegistry registry;
    register_engine_components(registry);
    AssetLibrary assets;
    std::string error;
    assets.add_scene_json("bench", {{"name", "B"}, {"buildIndex", 0}, {"objects", nlohmann::json::array()}}, error);
    NoPrefs prefs;
    NullLog log;
    EngineConfig c;
    c.prefs = &prefs;
    c.log = &log;
    c.registry = &registry;
    c.assets = &assets;
    std::shared_ptr<LocalAdService> ads;
    if (local_ads) {
        ads = std::make_shared<LocalAdService>(bench_settings(), AdTiming::frames, 1, log);
        c.ads = ads;
    }
    Engine engine(c);
    engine.load("B");
    engine.run_frame(1.0f / 60.0f);
    std::shared_ptr<InterstitialAd> interstitial;
    if (ads) {
        ads->initialize("app");
        engine.run_frame(1.0f / 60.0f);
        interstitial = ads->create_interstitial("interstitial");
        interstitial->load();
        engine.run_frame(1.0f / 60.0f);
        if (!interstitial->is_loaded()) state.SkipWithError("the interstitial did not load");
    }
    for (auto _ : state) engine.run_frame(1.0f / 60.0f);
}
BENCHMARK_CAPTURE(BM_EngineFrame, no_ads, false);
BENCHMARK_CAPTURE(BM_EngineFrame, local_ads_idle, true);

}  // namespace
}  // namespace ga
