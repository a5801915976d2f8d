/*
 * Builds one of two pairs of clip library and device: a silent device with clips synthesised on
 * demand, or an output device behind a gate that shares the library. The pair follows the device
 * obtained rather than the mode asked for, so an output that turned out silent gets the silent
 * pair. Clips then reach the assets as names and lengths only.
 */
#include "app/game_audio.hpp"

#include "engine/audio_openal/null_device.hpp"
#include "engine/audio_openal/synthesis_gate.hpp"
#include "engine/core/assets.hpp"

namespace ga {

GameAudio open_game_audio(AudioMode mode, const std::filesystem::path& clips_dir, Log& log,
                          audio::OutputOpener open_output) {
    GameAudio out;
    std::unique_ptr<audio::Device> device = mode == AudioMode::output ? audio::open_output_or_silent(open_output, log)
                                                                      : std::make_unique<audio::NullDevice>();
    if (device->kind() == audio::DeviceKind::silent) {
        out.clips = std::make_unique<audio::ClipLibrary>(clips_dir, log, audio::Synthesis::on_demand);
        out.device = std::move(device);
        return out;
    }
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    // No second thread in the page: a clip a frame, on the main thread.
    constexpr audio::Synthesis kSynthesis = audio::Synthesis::per_frame;
#else
    constexpr audio::Synthesis kSynthesis = audio::Synthesis::background;
#endif
    out.clips = std::make_unique<audio::ClipLibrary>(clips_dir, log, kSynthesis);
    // The gate owns the device but refers to the library, which must therefore outlive it.
    out.device = std::make_unique<audio::SynthesisGate>(std::move(device), *out.clips);
    return out;
}

void register_clips(AssetLibrary& assets, const audio::ClipLibrary& clips) {
    for (const std::string& name : clips.names()) {
        AudioClip clip;
        clip.name = name;
        // A clip of unknown length is still added, with length 0.
        clip.length = clips.length_seconds(name).value_or(0.0f);
        assets.add_clip(std::move(clip));
    }
}

}  // namespace ga
