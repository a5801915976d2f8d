// What the game's pictures cost at load. A window paints them (the twenty
// faces are the bulk; they must take under 5 ms together) and packs them
// into a sheet; a headless run only reads their names and sizes.
#include <benchmark/benchmark.h>

#include "app/game_instance.hpp"
#include "engine/pictures/picture_description.hpp"
#include "engine/pictures/picture_library.hpp"
#include "engine/pictures/picture_painter.hpp"

namespace ga::pictures {
namespace {

std::filesystem::path folder() { return find_assets_dir({}) / "pictures"; }

std::vector<PictureDescription> faces() {
    std::vector<std::string> errors;
    std::vector<PictureDescription> out;
    for (auto& d : read_picture_folder(folder(), errors))
        if (d.name.size() == 6 && d.name.rfind("Face", 0) == 0) out.push_back(std::move(d));
    return out;
}

// The twenty faces from their descriptions to pixels.
void BM_PaintTwentyFaces(benchmark::State& state) {
    const auto all = faces();
    if (all.size() != 20) {
        state.SkipWithError("the game's twenty faces were not found");
        return;
    }
    for (auto _ : state)
        for (const auto& d : all) benchmark::DoNotOptimize(paint_picture(d).data());
    state.counters["pixels"] = static_cast<double>(all.size() * all[0].width * all[0].height);
}

// Everything a window does at load: read, paint and pack the whole folder.
void BM_RegisterPicturesInAWindow(benchmark::State& state) {
    NullLog log;
    for (auto _ : state) {
        AssetLibrary assets;
        register_pictures(assets, folder(), PictureDetail::painted, log);
        benchmark::DoNotOptimize(assets.sprite_sheets().data());
    }
}

// What a headless run does instead: names and sizes, no pixels.
void BM_RegisterPicturesHeadless(benchmark::State& state) {
    NullLog log;
    for (auto _ : state) {
        AssetLibrary assets;
        register_pictures(assets, folder(), PictureDetail::sizes_only, log);
        benchmark::DoNotOptimize(assets.sprites().size());
    }
}

}  // namespace
}  // namespace ga::pictures

BENCHMARK(ga::pictures::BM_PaintTwentyFaces)->Unit(benchmark::kMillisecond);
BENCHMARK(ga::pictures::BM_RegisterPicturesInAWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(ga::pictures::BM_RegisterPicturesHeadless)->Unit(benchmark::kMillisecond);
