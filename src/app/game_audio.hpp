// The game's sound: the clips of assets/audio and the device that plays them.
#pragma once

#include <filesystem>
#include <memory>

#include "engine/audio_openal/clip_library.hpp"
#include "engine/audio_openal/device.hpp"
#include "engine/audio_openal/output_device.hpp"

namespace ga {

class AssetLibrary;
class Log;

enum class AudioMode {
    output,  // the sound card (silent, with one log line, when there is none)
    silent,  // keeps every source's state, mixes nothing: script, simulate
};

struct GameAudio {
    std::unique_ptr<audio::ClipLibrary> clips;  // declared first: the device points into it
    std::unique_ptr<audio::Device> device;
};

// output: the sound card `open_output` opens, behind a SynthesisGate, the
//         clips synthesised on a worker thread from the start (music first
//         heard a moment later);
// silent: the silent device alone, which needs clip lengths only, so
//         nothing is ever synthesised. A sound card that cannot be opened
//         (or no `open_output`) gives the silent one, as if asked for.
GameAudio open_game_audio(AudioMode mode, const std::filesystem::path& clips_dir, Log& log,
                          audio::OutputOpener open_output = nullptr);

// Makes every clip of the library known to the assets by name and length.
void register_clips(AssetLibrary& assets, const audio::ClipLibrary& clips);

}  // namespace ga
