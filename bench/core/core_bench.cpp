// The engine's own overhead: one frame over many objects, and sequences.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "engine/core/assets.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_impl.hpp"
#include "platform/frame.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"

namespace ga {
namespace {

// Reads hand back the value the caller passed in and writes are dropped, so no stored setting can
// carry over from one run to the next.
class NoPrefs final : public Prefs {
public:
    std::int32_t get_int(std::string_view, std::int32_t f) const override { return f; }
    void set_int(std::string_view, std::int32_t) override {}
    std::string get_string(std::string_view, std::string_view f) const override { return std::string(f); }
    void set_string(std::string_view, std::string_view) override {}
    Kind kind_of(std::string_view) const override { return Kind::absent; }
};

// A typical light component: a little state touched every frame.
class Ticker : public Component {
public:
    static constexpr std::string_view kTypeName = "Ticker";
    float t = 0;
    void on_frame() override { t += services().time().delta; }
};
// Does its work in the after-frame step, so a frame has to visit the objects in that step as well
// as in Ticker's on_frame.
class Follower : public Component {
public:
    static constexpr std::string_view kTypeName = "Follower";
    std::int32_t n = 0;
    void on_after_frame() override { ++n; }
};
// Overrides no step, so what it adds to a frame is the engine's own handling of a component.
class Idle : public Component {
public:
    static constexpr std::string_view kTypeName = "Idle";
};

class Waiter : public Component {
public:
    static constexpr std::string_view kTypeName = "Waiter";
    // Endless, so a started sequence stays alive until it is stopped. It keeps the pointer across
    // its waits, so the counter must outlive every resume. Each pass adds one and then waits for
    // the next frame.
    static Sequence Loop(int* counter) {
        for (;;) {
            ++*counter;
            co_await next_frame();
        }
    }
};

// Builds a scene of equal objects named O0, O1 and so on, each with a Ticker, a Follower and an
// Idle. Waiter is registered but not placed in the scene; the sequence benchmarks add it
// themselves.
struct World {
    World(int objects) {
        registry.add<Ticker>();
        registry.add<Follower>();
        registry.add<Idle>();
        registry.add<Waiter>();
        nlohmann::json list = nlohmann::json::array();
        for (int i = 0; i < objects; ++i) {
            list.push_back({{"name", "O" + std::to_string(i)},
                            {"components", {{{"type", "Ticker"}}, {{"type", "Follower"}}, {{"type", "Idle"}}}}});
        }
        std::string error;
        assets.add_scene_json("bench", {{"name", "B"}, {"buildIndex", 0}, {"objects", list}}, error);
        EngineConfig c;
        c.prefs = &prefs;
        c.log = &log;
        c.registry = &registry;
        c.assets = &assets;
        engine = std::make_unique<Engine>(c);
        // The scene is loaded by the name inside its JSON, "B", not by the "bench" it was added
        // under.
        engine->load("B");
        // The load takes effect in this frame, so building the objects stays out of the timed
        // loops and the scene can be searched afterwards.
        engine->run_frame(1.0f / 60.0f);
    }
    ComponentRegistry registry;
    AssetLibrary assets;
    NoPrefs prefs;
    NullLog log;
    // Declared last so that it is destroyed first: its configuration points at the registry,
    // assets, preferences and log above.
    std::unique_ptr<Engine> engine;
};

void BM_FrameThousandObjectsThreeComponents(benchmark::State& state) {
    World w(1000);
    for (auto _ : state) w.engine->run_frame(1.0f / 60.0f);
    // 1000 objects times 3 components, the idle ones included, so the item rate is per component
    // and not per object.
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_FrameThousandObjectsThreeComponents);

void BM_SequenceStartAndFirstStep(benchmark::State& state) {
    World w(1);
    Object& o = *w.engine->scene()->find("O0");
    auto& waiter = o.add_component<Waiter>();
    int counter = 0;
    for (auto _ : state) {
        waiter.start_sequence(Waiter::Loop(&counter));
        state.PauseTiming();
        // Stopped untimed after each start; otherwise the endless sequences would pile up, one
        // more per iteration.
        static_cast<SceneImpl&>(*w.engine->scene()).sequences().stop_all();
        state.ResumeTiming();
    }
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_SequenceStartAndFirstStep);

// The cost of resuming one sequence in the frame's sequence step, measured
// over many sequences so the per-frame fixed cost spreads thin.
void BM_SequenceResume(benchmark::State& state) {
    World w(1);
    Object& o = *w.engine->scene()->find("O0");
    auto& waiter = o.add_component<Waiter>();
    int counter = 0;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) waiter.start_sequence(Waiter::Loop(&counter));
    auto& seq = static_cast<SceneImpl&>(*w.engine->scene()).sequences();
    // resume_due is called here without run_frame, so the frame number has to be moved on by hand
    // for the sequences waiting on the next frame to become due.
    FrameTime& clock = const_cast<FrameTime&>(w.engine->time());
    for (auto _ : state) {
        ++clock.frame;
        seq.resume_due();
    }
    // With n = 1000, 50 iterations count as 50,000 resumes, which makes the item rate a
    // per-sequence figure.
    state.SetItemsProcessed(state.iterations() * n);
    benchmark::DoNotOptimize(counter);
}
BENCHMARK(BM_SequenceResume)->Arg(1000);

}  // namespace
}  // namespace ga
