// Everything one run of the game needs, wired together: component types,
// assets, the log, the preference store and the engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/error_log.hpp"
#include "app/game_audio.hpp"
#include "engine/ads_local/local_ad_service.hpp"
#include "engine/core/assets.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/engine.hpp"
#include "engine/pictures/picture_library.hpp"

namespace ga {

class FilePrefsStore;

struct GameOptions {
    std::filesystem::path assets_dir;         // empty: the default (see find_assets_dir)
    std::optional<std::filesystem::path> data_dir;  // --data-dir
    bool temporary_data = false;              // a fresh store in a temporary directory
    std::optional<std::uint64_t> seed;        // --seed; else from the clock
    Vec2 screen{1280.0f, 720.0f};
    AudioMode audio = AudioMode::silent;
    std::optional<std::filesystem::path> ads_config;  // --ads-config; else assets/ads.json
    // A window's ad loads take wall time; headless runs time them by frames
    // and wait for the service's answers, so they repeat.
    AdTiming ad_timing = AdTiming::frames;
    // A window paints the pictures; headless runs know them by size only.
    pictures::PictureDetail pictures = pictures::PictureDetail::sizes_only;
};

class GameInstance {
public:
    // Null (and `error` filled with one line) when the assets or the data
    // directory cannot be used.
    static std::unique_ptr<GameInstance> create(const GameOptions& options, std::string& error);
    ~GameInstance();

    Engine& engine() { return *engine_; }
    Prefs& prefs();
    Log& log() { return log_; }
    LocalAdService& ads() { return *ads_; }
    const ComponentRegistry& registry() const { return registry_; }
    const std::filesystem::path& data_dir() const { return data_dir_; }

private:
    GameInstance() = default;

    ComponentRegistry registry_;
    AssetLibrary assets_;
    ErrorLog log_;
    std::filesystem::path data_dir_;
    bool remove_data_dir_ = false;
    std::unique_ptr<FilePrefsStore> prefs_;
    GameAudio audio_;
    std::shared_ptr<LocalAdService> ads_;  // shared with the engine
    std::unique_ptr<Engine> engine_;
};

// Makes every clip of `clips_dir` known to the assets by name and length,
// without synthesising any sound.
void register_clip_lengths(AssetLibrary& assets, const std::filesystem::path& clips_dir, Log& log);

// --assets, else $GRABARENA_ASSETS, else the assets beside the executable
// (../share/grab-arena/assets), else the source tree it was built from.
std::filesystem::path find_assets_dir(const std::filesystem::path& requested);

}  // namespace ga
