// Costs of the audio module: synthesising each game clip, reading the
// descriptions (the start-up part), and the per-frame device work.
#include "engine/audio_openal/clip_library.hpp"
#include "engine/audio_openal/description_parser.hpp"
#include "engine/audio_openal/loopback_device.hpp"
#include "engine/audio_openal/null_device.hpp"
#include "engine/audio_openal/synthesiser.hpp"

#include <benchmark/benchmark.h>

#include <string>

namespace ga::audio {
namespace {

const char* const kAssetFolder = GA_SOURCE_DIR "/assets/audio";

// Times synthesis together with freeing the result, since each clip is destroyed at the end of its
// iteration. The description is taken by const reference and reused, so reading and parsing it
// stay with the caller, outside the timed loop.
void synthesise_loop(benchmark::State& state, const ClipDescription& description) {
    for (auto _ : state) {
        ClipData clip = synthesise(description);
        // Handing the sample pointer to the benchmark library keeps the compiler from dropping the
        // synthesis as unused work.
        benchmark::DoNotOptimize(clip.samples.data());
    }
    // Set once after the loop, so it is the clip's playing time and not a measurement. Set against
    // the time per iteration it gives the speed over real time: 50 ms for a 10 second clip would
    // be 200 times faster than playing it.
    state.counters["clip_seconds"] = description.length_seconds();
}

void BM_Synthesise(benchmark::State& state, const char* name) {
    // The name is both the file's stem and the clip: "click" reads click.json in the asset folder.
    const DescriptionResult loaded = load_description(std::string(kAssetFolder) + "/" + name + ".json");
    if (!loaded) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    synthesise_loop(state, *loaded.description);
}

// The same music without its loudness target: what the mastering costs.
void BM_SynthesiseUnmastered(benchmark::State& state, const char* name) {
    DescriptionResult loaded = load_description(std::string(kAssetFolder) + "/" + name + ".json");
    if (!loaded) {
        state.SkipWithError(loaded.error.c_str());
        return;
    }
    // Only this benchmark's own loaded copy changes, which is why it is not const here; everything
    // else in the description stays as parsed.
    loaded.description->loudness_dbfs.reset();
    synthesise_loop(state, *loaded.description);
}
BENCHMARK_CAPTURE(BM_Synthesise, click, "click")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synthesise, buzz, "buzz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synthesise, slurp, "slurp")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synthesise, sad_fall, "sad_fall")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synthesise, fanfare, "fanfare")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synthesise, menu_music, "menu_music")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synthesise, match_music, "match_music")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Synthesise, frenzy_music, "frenzy_music")->Unit(benchmark::kMillisecond);
// Each of these pairs with the mastered run of the same clip above. If the two took 120 ms and 90
// ms, mastering would account for the 30 ms between them.
BENCHMARK_CAPTURE(BM_SynthesiseUnmastered, menu_music, "menu_music")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseUnmastered, match_music, "match_music")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SynthesiseUnmastered, frenzy_music, "frenzy_music")->Unit(benchmark::kMillisecond);

// What start-up pays: every description parsed, nothing synthesised.
void BM_LibraryLoadDescriptions(benchmark::State& state) {
    NullLog log;
    for (auto _ : state) {
        // A new library per iteration repeats the whole start-up, and its destruction is timed
        // with it.
        ClipLibrary library(kAssetFolder, log, Synthesis::on_demand);
        benchmark::DoNotOptimize(library.length_seconds("menu_music"));
    }
}
BENCHMARK(BM_LibraryLoadDescriptions)->Unit(benchmark::kMicrosecond);

// One second of sound when given 44100 frames: one constant sample per frame, so a mono clip. The
// count must not be negative, because the cast to size_t would turn it into a huge size.
ClipData test_clip(int frames) {
    ClipData clip;
    clip.name = "bench";
    clip.sample_rate = 44100;
    clip.frames = static_cast<std::size_t>(frames);
    clip.samples.assign(clip.frames, 0.25f);
    return clip;
}

void BM_NullDeviceUpdate10Sources(benchmark::State& state) {
    // Declared before the device, so it is destroyed after it and the address passed to set_clip
    // stays valid for the device's whole life.
    const ClipData clip = test_clip(44100);
    NullDevice device;
    for (int i = 0; i < 10; ++i) {
        const SourceId id = device.create_source();
        device.set_clip(id, &clip);
        // At pitch 1.4 a one-second clip lasts about 0.71 s, some 43 updates; looping keeps the
        // sources busy for however many iterations run.
        device.set_looping(id, true);
        // Spreads the pitches from 0.5 for the first source to 1.4 for the tenth.
        device.set_pitch(id, 0.5f + 0.1f * static_cast<float>(i));
        device.play(id);
    }
    for (auto _ : state) {
        device.update(1.0f / 60.0f);
    }
}
BENCHMARK(BM_NullDeviceUpdate10Sources);

// OpenAL's mixing of one 60 Hz frame (735 frames of stereo) with 10 sources.
void BM_LoopbackRender10Sources(benchmark::State& state) {
    std::string why;
    const auto device = LoopbackDevice::open(LoopbackFormat{}, why);
    if (device == nullptr) {
        state.SkipWithError(why.c_str());
        return;
    }
    const ClipData clip = test_clip(44100);
    for (int i = 0; i < 10; ++i) {
        const SourceId id = device->create_source();
        device->set_clip(id, &clip);
        device->set_looping(id, true);
        device->set_pitch(id, 0.5f + 0.1f * static_cast<float>(i));
        device->play(id);
    }
    // 44100 / 60 = 735 frames, and two interleaved channels make 1470 floats. The buffer is
    // allocated once, outside the timed loop; render takes the count in frames, not floats.
    std::vector<float> out(735 * 2);
    for (auto _ : state) {
        device->render(out, 735);
        device->update(1.0f / 60.0f);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_LoopbackRender10Sources)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ga::audio
