// Copying a character template, as the match director does six times per
// match set-up: every object, component and field of the character, and the
// creation and enable steps of its components. Each iteration is one copy,
// timed; building the scene it goes into is not.
//
// scratch: into a scene without collision or navigation worlds, so the
// figure is the copy itself; the scene is replaced every 256 copies.
// into_match: into a freshly started match, bodies and crowd agents
// included, as in play; a new match every six copies.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/engine.hpp"
#include "engine/core/scene_impl.hpp"
#include "headless_match.hpp"

namespace ga::bench {
namespace {

constexpr int kCopiesPerScene = 256;
constexpr int kCopiesPerMatch = 6;

const Template& character(Engine& engine) {
    const Template* t = engine.assets().find_template("Character00");
    if (t == nullptr) std::abort();
    return *t;
}

void BM_CharacterCopy_scratch(benchmark::State& state) {
    HeadlessMatch m;
    Engine& engine = m.engine();
    const Template& t = character(engine);
    std::unique_ptr<SceneImpl> scene;
    int copies = kCopiesPerScene;
    for (auto _ : state) {
        if (copies == kCopiesPerScene) {
            state.PauseTiming();
            scene = std::make_unique<SceneImpl>(engine, "copies", -1, SceneImpl::Worlds::none);
            copies = 0;
            state.ResumeTiming();
        }
        Object& root = scene->instantiate(t, Vec3{0.0f, 0.0f, 0.0f}, Quat::identity());
        benchmark::DoNotOptimize(&root);
        ++copies;
    }
}
BENCHMARK(BM_CharacterCopy_scratch)->Unit(benchmark::kMicrosecond)->Iterations(25600)->Repetitions(3);

void BM_CharacterCopy_into_match(benchmark::State& state) {
    HeadlessMatch m;
    const Template& t = character(m.engine());
    int copies = kCopiesPerMatch;
    for (auto _ : state) {
        if (copies == kCopiesPerMatch) {
            state.PauseTiming();
            m.back_to_menu();
            m.start_next_match();
            copies = 0;
            state.ResumeTiming();
        }
        const Vec3 at{static_cast<float>(copies) - 2.5f, 0.0f, 3.0f};
        Object& root = m.scene().instantiate(t, at, Quat::identity());
        benchmark::DoNotOptimize(&root);
        ++copies;
    }
}
BENCHMARK(BM_CharacterCopy_into_match)->Unit(benchmark::kMicrosecond)->Iterations(600)->Repetitions(3);

}  // namespace
}  // namespace ga::bench
