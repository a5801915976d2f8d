// One running game: everything a run needs, wired together (component
// types, assets, the log, the preference store, the engine), and the one way
// to drive it: start() once, then step() one frame at a time with that
// frame's input, reading results from the engine in between. The window
// loop, `script`, `simulate`, the benchmarks and the tests all step the game
// through here.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/error_log.hpp"
#include "app/game_audio.hpp"
#include "engine/ads_local/local_ad_service.hpp"
#include "engine/core/assets.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/engine.hpp"
#include "engine/pictures/picture_library.hpp"

namespace ga {

class FilePrefsStore;
class MemoryPrefs;
class StoreTrace;

struct GameOptions {
    std::filesystem::path assets_dir;               // empty: the default (see find_assets_dir)
    std::optional<std::filesystem::path> data_dir;  // --data-dir
    bool temporary_data = false;                    // a fresh store in a temporary directory
    // A store in memory only, no data directory and no log file (simulate's
    // workers); wins over the two above.
    bool memory_store = false;
    std::optional<std::uint64_t> seed;  // --seed; else from the clock
    std::filesystem::path store_trace;  // --store-trace: empty for none
    Vec2 screen{1280.0f, 720.0f};
    AudioMode audio = AudioMode::silent;
    // How AudioMode::output opens the sound card: OpenAL's opener, linked
    // in or from the window module. None: silent, with the one log line.
    audio::OutputOpener sound_output = nullptr;
    std::optional<std::filesystem::path> ads_config;  // --ads-config; else assets/ads.json
    // A window's ad loads take wall time; headless runs time them by frames
    // and wait for the service's answers, so they repeat.
    AdTiming ad_timing = AdTiming::frames;
    // A window paints the pictures; headless runs know them by size only.
    pictures::PictureDetail pictures = pictures::PictureDetail::sizes_only;
};

// One frame's input, as the window, a scenario or the autopilot gives it.
// Views only: what they point at must last until step() returns.
struct FrameInput {
    float dt = 1.0f / 60.0f;  // seconds, > 0
    // Every touch down this frame, and those that ended or were cancelled
    // in it (reported once with that phase).
    std::span<const Touch> touches;
    std::string_view typed;  // UTF-8 typed this frame
    int backspaces = 0;
    bool submit = false;                           // Enter
    std::optional<DeviceOrientation> orientation;  // empty: as before
    std::optional<Vec2> screen;                    // drawable pixels; empty: as before
};

// What a game reads from its assets folder before anything else: scenes,
// templates and pictures. Reading them needs no window, store or sound
// device, so a windowed start reads them on another thread while the window
// opens.
struct GameAssets {
    std::filesystem::path dir;
    AssetLibrary library;
    // What the reading had to say (a picture that cannot be made), kept for
    // the game's log: GameInstance::create writes it there once the log has
    // its file, since the assets may be read before the store is known.
    std::vector<std::string> lines;
};

// Reads the assets of options.assets_dir (see find_assets_dir), pictures at
// options.pictures' detail; a picture that cannot be made is one of `lines`.
// Null (and `error` filled with one line) when the assets cannot be used.
std::unique_ptr<GameAssets> read_game_assets(const GameOptions& options, std::string& error);

class GameInstance {
public:
    // Null (and `error` filled with one line) when the assets or the data
    // directory cannot be used. `assets`: read beforehand by read_game_assets
    // with the same options; null reads them here.
    static std::unique_ptr<GameInstance> create(const GameOptions& options, std::string& error,
                                                std::unique_ptr<GameAssets> assets = nullptr);
    // Drives an engine wired elsewhere (tests with scenes and stores of their
    // own); it must outlive this instance.
    explicit GameInstance(Engine& engine);
    ~GameInstance();
    GameInstance(const GameInstance&) = delete;
    GameInstance& operator=(const GameInstance&) = delete;

    // The start a player gets: the game always opens in the menu, whose
    // first frame writes the first-run defaults, and a start on another scene
    // passes through that frame (so a fresh install plays with its
    // defaults). That frame runs here; `scene`, when it is not the menu, is
    // requested and built by the next step(). `dt` is that frame's time.
    // Call once, before any step().
    void start(std::string_view scene = SceneManager::kMenuScene, float dt = 1.0f / 60.0f);
    // One frame: the input into the engine, then Engine::run_frame.
    void step(const FrameInput& input);

    // Results, read between frames.
    Engine& engine() { return *engine_; }
    Scene* active_scene() { return engine_->active_scene(); }
    // The UI laid out now, as the next frame's touches will find it (draw this).
    const UiTree& ui_layout() { return engine_->ui_layout(); }
    // The field that typing goes to; null when none.
    InputField* focused_field() { return engine_->focused_field(); }
    Prefs& prefs() { return engine_->prefs(); }
    Log& log() { return engine_->log(); }
    // The local ad service; null for an engine wired elsewhere without one.
    LocalAdService* ads() { return ads_; }
    const ComponentRegistry& registry() const { return engine_->registry(); }
    const std::filesystem::path& data_dir() const { return data_dir_; }
    // The store, when it lives in memory only (GameOptions::memory_store); else null.
    MemoryPrefs* memory_store() { return memory_prefs_.get(); }

private:
    GameInstance() = default;

    ComponentRegistry registry_;
    AssetLibrary assets_;
    ErrorLog log_;
    std::filesystem::path data_dir_;
    bool remove_data_dir_ = false;
    std::unique_ptr<FilePrefsStore> prefs_;
    std::unique_ptr<MemoryPrefs> memory_prefs_;
    std::unique_ptr<StoreTrace> trace_;
    GameAudio audio_;
    std::shared_ptr<LocalAdService> own_ads_;  // shared with the engine
    LocalAdService* ads_ = nullptr;
    std::unique_ptr<Engine> owned_engine_;
    Engine* engine_ = nullptr;
};

// Makes every clip of `clips_dir` known to the assets by name and length,
// without synthesising any sound.
void register_clip_lengths(AssetLibrary& assets, const std::filesystem::path& clips_dir, Log& log);

// --assets, else $GRABARENA_ASSETS, else the assets beside the executable
// (../share/grab-arena/assets), else the source tree it was built from.
std::filesystem::path find_assets_dir(const std::filesystem::path& requested);

}  // namespace ga
