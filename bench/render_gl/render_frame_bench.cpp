// Frame cost of a match-like scene at 1280x720. Under Xvfb this measures
// Mesa's software rasteriser (llvmpipe), so treat the numbers as relative.
//
// Needs a display: run under Xvfb (DISPLAY=:N). GA_BENCH_SCREENSHOT=path.png
// saves the benchmarked frame once for a look.
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render_gl/mesh_batches.hpp"
#include "engine/render_gl/renderer.hpp"
#include "engine/render_gl/sprite_batches.hpp"
#include "engine/window_sdl/sdl_window.hpp"
#include "match_scene.hpp"

namespace {

using ga::gfx::GlRenderer;
using ga::platform_sdl::SdlWindow;

struct GlSetup {
    SdlWindow window;
    std::unique_ptr<GlRenderer> renderer;
    std::string error;

    bool open() {
        if (!window.open("Grab Arena bench", 1280, 720, error)) return false;
        renderer = std::make_unique<GlRenderer>();
        return renderer->init(error);
    }
    ~GlSetup() {
        renderer.reset();
        window.close();
    }
};

void run_frames(benchmark::State& state, bool swap, int extra_props) {
    GlSetup gl;
    if (!gl.open()) {
        state.SkipWithError(("needs a display (run under Xvfb): " + gl.error).c_str());
        return;
    }
    const ga::platform_sdl::PixelSize size = gl.window.drawable_size();
    float t = 0;
    for (auto _ : state) {
        const ga::gfx::DrawList list = ga::bench::make_match_scene(t, extra_props);
        gl.renderer->draw(list, size.width, size.height);
        if (swap) {
            gl.window.swap();
        }
        // Count the rasteriser's work, not only the command submission.
        glFinish();
        t += 1.0f / 60.0f;
    }
    state.counters["draw_calls"] = gl.renderer->last_draw_calls();
    state.counters["meshes"] = static_cast<double>(ga::bench::make_match_scene(0, extra_props).meshes.size());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    if (const char* shot = std::getenv("GA_BENCH_SCREENSHOT"); shot != nullptr && !swap && extra_props == 0) {
        gl.renderer->draw(ga::bench::make_match_scene(0), size.width, size.height);
        std::string error;
        if (!gl.renderer->save_png(shot, size.width, size.height, error)) state.SkipWithError(error.c_str());
    }
}

void BM_MatchFrame(benchmark::State& state) { run_frames(state, false, 0); }
void BM_MatchFrameAndSwap(benchmark::State& state) { run_frames(state, true, 0); }
// The match plus 150 props: about 240 meshes, past what a match shows.
void BM_CrowdedFrame(benchmark::State& state) { run_frames(state, false, 150); }

// The CPU side alone: scene building, sorting and batching, no GL.
void BM_MatchBatchingCpu(benchmark::State& state) {
    ga::gfx::FontAtlas font;
    std::string error;
    if (!font.load(ga::gfx::kDefaultFontPath, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    ga::gfx::MeshBatches meshes;
    ga::gfx::SpriteBatches sprites;
    float t = 0;
    for (auto _ : state) {
        const ga::gfx::DrawList list = ga::bench::make_match_scene(t);
        ga::gfx::build_mesh_batches(list.meshes, list.camera, meshes);
        sprites.clear();
        ga::gfx::build_label_sprites(list.labels, list.camera, font, sprites);
        ga::gfx::build_ui_sprites(list.ui_quads, list.ui_texts, font, 0, sprites);
        benchmark::DoNotOptimize(meshes.instances.data());
        benchmark::DoNotOptimize(sprites.vertices.data());
        t += 1.0f / 60.0f;
    }
}

}  // namespace

BENCHMARK(BM_MatchFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchFrameAndSwap)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CrowdedFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MatchBatchingCpu)->Unit(benchmark::kMicrosecond);
