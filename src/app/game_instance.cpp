/*
 * Wires a game in dependency order and then drives it frame by frame. Creation reads the assets,
 * chooses a store, gives the log its file, and only then opens sound and ads, whose complaints go
 * to that log; the engine comes last and receives pointers to all of these. Each step copies one
 * frame's input into the engine and runs it, after which a disk store is flushed. The destructor
 * takes the parts down with the engine first, because it still points at the others.
 */
#include "app/game_instance.hpp"

#include <chrono>
#include <cstdlib>
#include <system_error>

#include <unistd.h>

#include "app/game_components.hpp"
#include "app/store_trace.hpp"
#include "engine/audio_openal/clip_library.hpp"
#include "engine/core/scene_impl.hpp"
#include "engine/nav_recast/recast_nav_backend.hpp"
#include "engine/nav_web/web_nav_backend.hpp"
#ifdef __EMSCRIPTEN__
#include "engine/physics_web/web_collision_backend.hpp"
#else
#include "engine/physics_bullet/bullet_collision_backend.hpp"
#endif
#include "engine/prefs_file/file_prefs_store.hpp"
#include "engine/prefs_file/memory_prefs.hpp"
#include "engine/prefs_file/posix_files.hpp"

namespace ga {

namespace {

// Follows the Linux link to the running binary. If it cannot be read the result is empty, and the
// installed path in find_assets_dir becomes "../share/grab-arena/assets", relative to the working
// directory.
std::filesystem::path executable_dir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path{} : exe.parent_path();
}

bool make_temporary_dir(std::filesystem::path& out) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::temp_directory_path(ec);
    if (ec) base = "/tmp";
    // mkdtemp replaces the six X's in place, so it needs this writable copy. `out` changes only on
    // success.
    std::string templ = (base / "grab-arena-XXXXXX").string();
    if (!mkdtemp(templ.data())) return false;
    out = templ;
    return true;
}

}  // namespace

// A requested or environment path is returned unchecked, so a wrong one shows up only when the
// assets are loaded. An environment variable set to nothing counts as unset.
std::filesystem::path find_assets_dir(const std::filesystem::path& requested) {
    if (!requested.empty()) return requested;
    if (const char* env = std::getenv("GRABARENA_ASSETS"); env && *env) return env;
    std::error_code ec;
    const auto installed = executable_dir() / ".." / "share" / "grab-arena" / "assets";
    if (std::filesystem::is_directory(installed / "scenes", ec)) return installed;
    return std::filesystem::path(GA_SOURCE_DIR) / "assets";
}

void register_clip_lengths(AssetLibrary& assets, const std::filesystem::path& clips_dir, Log& log) {
    // The library is a temporary that lasts until the end of this statement, by which time
    // register_clips has copied the names and lengths.
    register_clips(assets, audio::ClipLibrary(clips_dir, log, audio::Synthesis::on_demand));
}

namespace {

// Copies each line, since a view need not outlast the call. It refers to the caller's vector and
// must not outlive it.
class KeptLines final : public Log {
public:
    explicit KeptLines(std::vector<std::string>& lines) : lines_(lines) {}
    void error(std::string_view line) override { lines_.emplace_back(line); }

private:
    std::vector<std::string>& lines_;
};

}  // namespace

std::unique_ptr<GameAssets> read_game_assets(const GameOptions& options, std::string& error) {
    auto read = std::make_unique<GameAssets>();
    KeptLines log(read->lines);
    read->dir = find_assets_dir(options.assets_dir);
    if (!read->library.load_directory(read->dir, error)) return nullptr;
    if (read->library.scenes().empty()) {
        error = "no scenes found under " + read->dir.string() + " (use --assets DIR)";
        return nullptr;
    }
    pictures::register_pictures(read->library, read->dir / "pictures", options.pictures, log);
    return read;
}

std::unique_ptr<GameInstance> GameInstance::create(const GameOptions& options, std::string& error,
                                                   std::unique_ptr<GameAssets> assets) {
    std::unique_ptr<GameInstance> g(new GameInstance());
    register_all_components(g->registry_);

    if (assets == nullptr) assets = read_game_assets(options, error);
    if (assets == nullptr) return nullptr;
    // Only the library is moved out; `assets` still supplies the directory and the kept lines
    // below.
    g->assets_ = std::move(assets->library);

    if (options.memory_store) {
        g->memory_prefs_ = std::make_unique<MemoryPrefs>();
    } else {
        if (options.data_dir) {
            g->data_dir_ = *options.data_dir;
        } else if (options.temporary_data) {
            if (!make_temporary_dir(g->data_dir_)) {
                error = "cannot make a temporary data directory";
                return nullptr;
            }
            // Set only once the directory has been made here, so the destructor never deletes one
            // that the user named.
            g->remove_data_dir_ = true;
        } else {
            g->data_dir_ = FilePrefsStore::default_data_dir();
        }
        // Private from the start (0700), so the log made next is never briefly
        // readable by others; a failure here is the store's to report.
        (void)prefs_file::make_private_directories(g->data_dir_);
        g->log_.set_file(g->data_dir_ / "grabarena.log");
        g->prefs_ = std::make_unique<FilePrefsStore>(g->data_dir_, g->log_);
    }
    // With a memory store the log has no file, and these lines go to standard error alone.
    for (const std::string& line : assets->lines) g->log_.error(line);
    if (!options.store_trace.empty()) {
        // The trace follows a FilePrefsStore, and `prefs_` is null when the store lives in memory.
        if (!g->prefs_) {
            error = "--store-trace needs a store on disk";
            return nullptr;
        }
        if (!(g->trace_ = StoreTrace::open(options.store_trace, *g->prefs_, error))) return nullptr;
    }

    // Clips are known by name and length before any scene is built; their
    // samples (for a real device) are synthesised in the background. After
    // the log has its file: a missing sound card or a broken clip file is a
    // line there too.
    g->audio_ = open_game_audio(options.audio, assets->dir / "audio", g->log_, options.sound_output);
    register_clips(g->assets_, *g->audio_.clips);

    const std::uint64_t seed =
        options.seed ? *options.seed
                     : static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    // After the log has its file: a broken settings file is one line there too.
    g->own_ads_ = std::make_shared<LocalAdService>(
        read_ad_settings(options.ads_config ? *options.ads_config : assets->dir / "ads.json", g->log_),
        options.ad_timing, seed, g->log_);

    EngineConfig config;
    // Exactly one of the two stores exists by now. The cast gives both branches of the conditional
    // a common pointer type.
    config.prefs = g->prefs_ ? static_cast<Prefs*>(g->prefs_.get()) : g->memory_prefs_.get();
    config.log = &g->log_;
    config.registry = &g->registry_;
    config.assets = &g->assets_;
    config.screen = options.screen;
    config.audio = g->audio_.device.get();
    config.clips = g->audio_.clips.get();
#ifdef __EMSCRIPTEN__
    config.backends.make_nav = &make_web_nav_backend;
#else
    config.backends.make_nav = &make_recast_nav_backend;
#endif
#ifdef __EMSCRIPTEN__
    config.backends.make_collision = &make_web_collision_backend;
#else
    config.backends.make_collision = &make_bullet_collision_backend;
#endif
    g->ads_ = g->own_ads_.get();
    config.ads = g->own_ads_;
    config.seed = seed;
    g->owned_engine_ = std::make_unique<Engine>(config);
    g->engine_ = g->owned_engine_.get();
    // The hook holds raw pointers into this instance, which is why the engine must go before the
    // store and the trace. The flush comes first, so the trace hears of a frame's end only after
    // that frame's changes were flushed. A memory store gets no hook.
    if (FilePrefsStore* store = g->prefs_.get()) {
        StoreTrace* trace = g->trace_.get();
        g->engine_->set_end_of_frame_hook([store, trace] {
            store->flush();
            if (trace) trace->frame_ended();
        });
    }

    // Returning null destroys `g`, so a failure this late still runs the whole teardown, including
    // the removal of a temporary directory.
    if (std::string bad = g->engine_->validate_assets(); !bad.empty()) {
        error = bad;
        return nullptr;
    }
    return g;
}

// The cast yields null for an ad backend of another kind. `owned_engine_` stays empty, so the
// destructor leaves the caller's engine alone.
GameInstance::GameInstance(Engine& engine)
    : ads_(dynamic_cast<LocalAdService*>(&engine.ad_backend())), engine_(&engine) {}

// The last flush follows the engine's destruction, to catch anything written on its way out. The
// trace is closed after that flush and goes before the store it was opened on. The directory is
// removed last, and an error there is ignored.
GameInstance::~GameInstance() {
    owned_engine_.reset();
    audio_.device.reset();  // before the clips it points at
    audio_.clips.reset();
    if (prefs_) prefs_->flush();
    if (trace_) trace_->closed();
    trace_.reset();
    prefs_.reset();
    if (remove_data_dir_) {
        std::error_code ec;
        std::filesystem::remove_all(data_dir_, ec);
    }
}

void GameInstance::start(std::string_view scene, float dt) {
    engine_->load(SceneManager::kMenuScene);
    FrameInput nothing;
    nothing.dt = dt;
    step(nothing);
    if (scene != SceneManager::kMenuScene) engine_->load(scene);
}

// Touches, text, backspaces and submit are overwritten every frame, so an empty input clears what
// the last frame left and no key repeats by itself. Screen and orientation are set only when
// given.
void GameInstance::step(const FrameInput& input) {
    Engine& e = *engine_;
    if (input.screen) e.set_screen_size(*input.screen);
    if (input.orientation) e.input().set_orientation(*input.orientation);
    e.input().touches().assign(input.touches.begin(), input.touches.end());
    TypedText& typed = e.typed_text();
    typed.utf8.assign(input.typed);
    typed.backspaces = input.backspaces;
    typed.submit = input.submit;
    e.run_frame(input.dt);
}

}  // namespace ga
