// Frame cost of the real match scene ("10 Play" from the game's assets,
// seed 1) at 1280x720, and of the menu with a panel open
// (BM_MenuPanelGatherAndDraw): gathering the scene into a draw list and
// drawing it.
// Under Xvfb the drawing is Mesa's software rasteriser (llvmpipe), so treat
// the GL numbers as relative. The engine frame that moves the match on runs
// between iterations and is not counted, except in BM_MatchWholeFrame
// (the engine's UI layout for drawing is counted with the gathering).
//
// BM_MatchWithBursts is the busiest the match's feedback gets: the ring,
// the zone marks and all six absorb bursts going off together at the six
// characters every 0.8 s (a burst's life), so about 240 particles are alive.
//
// The GL benchmarks need a display (run under Xvfb, DISPLAY=:N); the
// gathering benchmark runs anywhere.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/game_instance.hpp"
#include "engine/headless/null_renderer.hpp"
#include "engine/render_gl/draw_list.hpp"
#include "engine/render_gl/gl_texture_store.hpp"
#include "engine/render_gl/renderer.hpp"
#include "engine/render_gl/scene_gather.hpp"
#include "engine/window_sdl/sdl_window.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/match_display/match_feedback.hpp"
#include "game/menu/menu_buttons.hpp"
#include "platform/rendering.hpp"
#include "platform/scenes.hpp"

namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

// The match a few seconds in, with characters out of their spawn frame.
std::unique_ptr<ga::GameInstance> start_match(std::string& error) {
    ga::GameOptions options;
    options.temporary_data = true;
    options.seed = 1;
    options.screen = {kW, kH};
    options.pictures = ga::pictures::PictureDetail::painted;  // faces and icons as a window shows them
    auto game = ga::GameInstance::create(options, error);
    if (!game) return nullptr;
    game->start(ga::SceneManager::kMatchScene);
    for (int i = 0; i < 120; ++i) game->step(ga::FrameInput{});
    return game;
}

// The menu with the character panel open: 20 items with their frames,
// badges and price labels over the tabs, balance and PLAY.
std::unique_ptr<ga::GameInstance> start_menu_with_a_panel(std::string& error) {
    ga::GameOptions options;
    options.temporary_data = true;
    options.seed = 1;
    options.screen = {kW, kH};
    options.pictures = ga::pictures::PictureDetail::painted;
    auto game = ga::GameInstance::create(options, error);
    if (!game) return nullptr;
    game->start(ga::SceneManager::kMenuScene);
    game->step(ga::FrameInput{});
    game->active_scene()->find_component<ga::MenuButtons>()->PlayerMenu();
    for (int i = 0; i < 10; ++i) game->step(ga::FrameInput{});
    return game;
}

struct GlMatch {
    ga::platform_sdl::SdlWindow window;
    std::unique_ptr<ga::gfx::GlRenderer> renderer;
    std::unique_ptr<ga::gfx::GlTextureStore> textures;
    std::unique_ptr<ga::gfx::SceneGatherer> gatherer;
    std::unique_ptr<ga::GameInstance> game;
    ga::gfx::DrawList list;
    std::string error;

    bool open(bool menu = false) {
        if (!window.open("Grab Arena bench", kW, kH, error)) return false;
        renderer = std::make_unique<ga::gfx::GlRenderer>();
        if (!renderer->init(error)) return false;
        textures = std::make_unique<ga::gfx::GlTextureStore>(*renderer);
        gatherer = std::make_unique<ga::gfx::SceneGatherer>(&renderer->font(), textures.get());
        game = menu ? start_menu_with_a_panel(error) : start_match(error);
        return game != nullptr;
    }
    void gather_and_draw() {
        const ga::platform_sdl::PixelSize size = window.drawable_size();
        game->engine().set_screen_size({static_cast<float>(size.width), static_cast<float>(size.height)});
        gatherer->gather(*game->active_scene(), game->ui_layout(), list);
        renderer->draw(list, size.width, size.height);
        // Count the rasteriser's work, not only the command submission.
        glFinish();
    }
    ~GlMatch() {
        gatherer.reset();
        textures.reset();
        renderer.reset();
        game.reset();
        window.close();
    }
};

// Opens the window and the game, or marks the benchmark skipped.
bool open_or_skip(benchmark::State& state, GlMatch& m, bool menu = false) {
    if (m.open(menu)) return true;
    state.SkipWithError(("needs a display (run under Xvfb) and the game's assets: " + m.error).c_str());
    return false;
}

// Times gather_and_draw() alone, each iteration after an untimed engine
// frame and `before` (a change to the scene); `after` sees each drawn list.
template <typename Before, typename After>
void time_gather_and_draw(benchmark::State& state, GlMatch& m, Before before, After after) {
    for (auto _ : state) {
        state.PauseTiming();
        m.game->step(ga::FrameInput{});
        before();
        state.ResumeTiming();
        m.gather_and_draw();
        after();
    }
}

void report(benchmark::State& state, const ga::gfx::DrawList& list, int draw_calls) {
    state.counters["draw_calls"] = draw_calls;
    state.counters["meshes"] = static_cast<double>(list.meshes.size());
    state.counters["labels"] = static_cast<double>(list.labels.size());
    state.counters["ui_items"] = static_cast<double>(list.ui_quads.size() + list.ui_texts.size());
}

void BM_MatchGatherAndDraw(benchmark::State& state) {
    GlMatch m;
    if (!open_or_skip(state, m)) return;
    time_gather_and_draw(
        state, m, [] {}, [] {});
    report(state, m.list, m.renderer->last_draw_calls());
}

// Every burst emitter of the match set off at its slot's character, as an
// absorb does, once every `every` frames.
struct AllBursts {
    int every = 48;
    int frame = 0;
    void maybe_fire(ga::Scene& scene) {
        if (frame++ % every != 0) return;
        auto* feedback = scene.find_component<ga::MatchFeedback>();
        auto* director = scene.find_component<ga::InstantiatePlayer>();
        if (feedback == nullptr || director == nullptr) return;
        for (std::size_t s = 0; s < feedback->bursts.size() && s < director->otherPlayers.size(); ++s) {
            ga::ParticleEmitter* e = feedback->bursts[s].get();
            const ga::Object* character = director->otherPlayers[s];
            if (e == nullptr || character == nullptr) continue;
            e->object().set_position(character->position() + ga::Vec3{0.0f, feedback->burstHeight, 0.0f});
            e->emit_burst();
        }
    }
};

void BM_MatchWithBursts(benchmark::State& state) {
    GlMatch m;
    if (!open_or_skip(state, m)) return;
    AllBursts bursts;
    std::size_t particles = 0;
    int most_draws = 0;
    time_gather_and_draw(
        state, m, [&] { bursts.maybe_fire(*m.game->engine().active_scene()); },
        [&] {
            particles += m.list.particles.size();
            most_draws = std::max(most_draws, m.renderer->last_draw_calls());
        });
    report(state, m.list, m.renderer->last_draw_calls());
    state.counters["draw_calls_max"] = most_draws;
    state.counters["particles"] = static_cast<double>(particles) /
                                  static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_MatchWholeFrame(benchmark::State& state) {
    GlMatch m;
    if (!open_or_skip(state, m)) return;
    for (auto _ : state) {
        m.game->step(ga::FrameInput{});
        m.gather_and_draw();
        m.window.swap();
    }
    report(state, m.list, m.renderer->last_draw_calls());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The CPU side alone: gathering into the draw list, no GL, no display.
void BM_MatchGatherOnly(benchmark::State& state) {
    std::string error;
    ga::headless::NullRenderer null;
    if (!null.init(ga::gfx::kDefaultFontPath, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto game = start_match(error);
    if (!game) {
        state.SkipWithError(error.c_str());
        return;
    }
    ga::gfx::SceneGatherer gatherer(&null.font(), &null);
    ga::gfx::DrawList list;
    ga::Scene& scene = *game->engine().active_scene();
    // The UI as the engine lays it out for a frame, which is part of the
    // CPU's work per drawn frame.
    for (auto _ : state) {
        gatherer.gather(scene, game->ui_layout(), list);
        benchmark::DoNotOptimize(list.meshes.data());
    }
    null.draw(list);
    report(state, list, null.last_draw_calls());
}

}  // namespace

void BM_MenuPanelGatherAndDraw(benchmark::State& state) {
    GlMatch m;
    if (!open_or_skip(state, m, true)) return;
    time_gather_and_draw(
        state, m, [] {}, [] {});
    report(state, m.list, m.renderer->last_draw_calls());
}

BENCHMARK(BM_MatchGatherAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MenuPanelGatherAndDraw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchWithBursts)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchWholeFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchGatherOnly)->Unit(benchmark::kMicrosecond);
