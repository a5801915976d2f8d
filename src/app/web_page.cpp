// The game in a web page: web/index.html loads this module with its
// preloaded data (the assets under /assets, the font at its Debian path).
//
// Start-up: the store's folder /store is IndexedDB-backed (IDBFS) and read
// in first, asynchronously; frames wait for it, then the game, the WebGL 2
// renderer and the canvas are made and the menu's first frame is drawn.
// One frame (from the browser's requestAnimationFrame, through
// emscripten_set_main_loop):
//   poll the canvas -> GameInstance::step (the one frame entry point) ->
//   gather the scene and the laid-out UI -> draw -> when the frame replaced
//   the store's file, copy /store to IndexedDB, so a reload keeps every
//   star earned.
// Focus loss and a hidden page pause, as the window does: no frame runs
// until both are back, and the paused time is not game time.
//
// For tests and the console, the module answers a few queries (see the
// ga_page_* functions below): an object's dump and screen point by path, a
// stored integer or text, the scene and its backends, and frame timings.
#include <GLES3/gl3.h>
#include <emscripten/emscripten.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_instance.hpp"
#include "app/play_clock.hpp"
#include "app/play_input.hpp"
#include "engine/audio_openal/openal_device.hpp"
#include "engine/core/ad_screen.hpp"
#include "engine/core/dump.hpp"
#include "engine/core/frame_probe.hpp"
#include "engine/core/scene_impl.hpp"
#include "engine/core/ui_layout.hpp"
#include "engine/core/ui_tree.hpp"
#include "engine/prefs_file/file_prefs_store.hpp"
#include "engine/render_gl/ad_overlay.hpp"
#include "engine/render_gl/draw_list.hpp"
#include "engine/render_gl/gl_texture_store.hpp"
#include "engine/render_gl/renderer.hpp"
#include "engine/render_gl/scene_gather.hpp"
#include "engine/window_web/web_canvas.hpp"
#include "platform/camera.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"

namespace ga {
namespace {

constexpr const char* kCanvas = "#canvas";
constexpr const char* kStoreDir = "/store";
constexpr const char* kAssetsDir = "/assets";

// The JavaScript blocks keep their own layout: clang-format would read
// them as C++ (and split === into == =).
// clang-format off
// Status text over the page (loading, or why the game cannot run).
EM_JS(void, ga_page_status, (const char* text), {
    const el = document.getElementById("status");
    if (el) {
        const s = UTF8ToString(text);
        el.textContent = s;
        el.style.display = s ? "block" : "none";
    }
});

// /store on IndexedDB, read in; Module.gaStore says when it is.
EM_JS(void, ga_store_mount, (const char* dir), {
    const path = UTF8ToString(dir);
    Module.gaStore = {loaded : false, syncing : false, again : false, synced : 0, error : ""};
    FS.mkdir(path);
    FS.mount(IDBFS, {}, path);
    FS.syncfs(true, function(err) {
        if (err) {
            Module.gaStore.error = String(err);
            console.error("grabarena: the saved game could not be read from IndexedDB: " + err);
        }
        Module.gaStore.loaded = true;
    });
});

EM_JS(int, ga_store_loaded, (), { return Module.gaStore && Module.gaStore.loaded ? 1 : 0; });

// Other ad settings than the built-in assets/ads.json, as --ads-config gives
// the desktop game: index.html?ads-config=NAME fetches NAME (beside the page)
// into /tmp before the game starts. Module.gaAds.path is where it is then;
// a fetch that fails is one error line, and the built-in settings apply.
EM_JS(void, ga_ads_config_fetch, (), {
    Module.gaAds = {done : true, path : ""};
    const name = new URLSearchParams(location.search).get("ads-config");
    if (!name) return;
    Module.gaAds.done = false;
    const finish = function(why) {
        if (why) console.error("grabarena: the ad settings " + name + " could not be fetched (" + why + "); the built-in ones apply");
        Module.gaAds.done = true;
    };
    fetch(name, {cache : "no-store"})
        .then(function(r) {
            if (!r.ok) return finish("HTTP " + r.status);
            return r.text().then(function(text) {
                FS.writeFile("/tmp/ads-config.json", text);
                Module.gaAds.path = "/tmp/ads-config.json";
                finish("");
            });
        })
        .catch(function(e) { finish(String(e)); });
});

EM_JS(int, ga_ads_config_done, (), { return Module.gaAds && Module.gaAds.done ? 1 : 0; });

// The fetched settings' path (malloc'd, the caller frees it), or null.
EM_JS(char*, ga_ads_config_path, (), {
    const path = Module.gaAds && Module.gaAds.path;
    if (!path) return 0;
    const size = lengthBytesUTF8(path) + 1;
    const out = _malloc(size);
    stringToUTF8(path, out, size);
    return out;
});

// Copies the store to IndexedDB. One copy at a time: a write during a copy
// gets one more copy after it, which takes everything written meanwhile.
EM_JS(void, ga_store_sync, (), {
    const s = Module.gaStore;
    if (s.syncing) {
        s.again = true;
        return;
    }
    s.syncing = true;
    const done = function(err) {
        if (err) {
            s.error = String(err);
            console.error("grabarena: the game could not be saved to IndexedDB: " + err);
        }
        if (s.again) {
            s.again = false;
            FS.syncfs(false, done);
            return;
        }
        s.syncing = false;
        s.synced++;
    };
    FS.syncfs(false, done);
});

// Set by the benchmark: each frame waits for WebGL to finish drawing (by
// reading a pixel back), so its time includes the (software) rasteriser's work.
EM_JS(int, ga_finish_frames, (), { return Module.gaFinishFrames ? 1 : 0; });

// A phone's on-screen keyboard opens only for a page's own input element
// focused within the user's gesture, which a canvas game has not got; on a
// touch screen a focused field asks through the browser's own text prompt
// instead. Returns the text entered (malloc'd, the caller frees it), or null
// when there is no touch screen or the player cancelled.
EM_JS(char*, ga_prompt_text, (const char* current), {
    if (!(navigator.maxTouchPoints > 0) || !window.matchMedia("(pointer: coarse)").matches) return 0;
    const got = window.prompt("", UTF8ToString(current));
    if (got === null) return 0;
    const size = lengthBytesUTF8(got) + 1;
    const out = _malloc(size);
    stringToUTF8(got, out, size);
    return out;
});

// Where the start-up's time goes: Module.gaStartMs[stage] = ms since navigation start.
EM_JS(void, ga_mark_start, (const char* stage), {
    Module.gaStartMs = Module.gaStartMs || {};
    Module.gaStartMs[UTF8ToString(stage)] = performance.now();
});

EM_JS(void, ga_mark_first_frame, (), {
    Module.gaFirstFrameMs = performance.now();
    console.log("grabarena: first frame at " + Module.gaFirstFrameMs.toFixed(0) + " ms");
});
// clang-format on

// Microseconds spent in the phases that are navigation and collision work:
// the fixed steps (with their components' physics steps) and the crowd.
class NavCollisionProbe final : public FrameProbe {
public:
    void frame_started() {
        last_ = emscripten_get_now();
        physics_us_ = crowd_us_ = 0;
    }
    void phase_ended(FramePhase phase) override {
        const double now = emscripten_get_now();
        if (phase == FramePhase::physics_step) physics_us_ += (now - last_) * 1000.0;
        if (phase == FramePhase::crowd) crowd_us_ += (now - last_) * 1000.0;
        last_ = now;
    }
    double physics_us() const { return physics_us_; }
    double crowd_us() const { return crowd_us_; }

private:
    double last_ = 0;
    double physics_us_ = 0, crowd_us_ = 0;
};

// Medians as well as means: on a shared machine a frame now and then waits
// for the processor, and a few such frames move a mean far more than what
// the frame itself costs.
double median_of(std::vector<float> xs) {
    if (xs.empty()) return 0;
    const auto mid = xs.begin() + static_cast<std::ptrdiff_t>(xs.size() / 2);
    std::nth_element(xs.begin(), mid, xs.end());
    return *mid;
}

struct FrameStats {
    // Frames kept for the medians: far more than a measurement takes.
    static constexpr std::size_t kKept = 1 << 16;
    std::int64_t frames = 0;
    double total_ms = 0, max_ms = 0, last_ms = 0;
    double max_step_ms = 0;  // the engine's step in the slowest frame
    double nav_collision_total_us = 0, nav_collision_max_us = 0;
    double physics_total_us = 0, crowd_total_us = 0;
    std::vector<float> each_ms, each_physics_us, each_crowd_us, each_nav_collision_us;
    void add(double ms, double step_ms, double physics_us, double crowd_us) {
        const double nav_us = physics_us + crowd_us;
        physics_total_us += physics_us;
        crowd_total_us += crowd_us;
        ++frames;
        total_ms += ms;
        last_ms = ms;
        if (ms > max_ms) {
            max_ms = ms;
            max_step_ms = step_ms;
        }
        nav_collision_total_us += nav_us;
        if (nav_us > nav_collision_max_us) nav_collision_max_us = nav_us;
        if (each_ms.size() < kKept) {
            each_ms.push_back(static_cast<float>(ms));
            each_physics_us.push_back(static_cast<float>(physics_us));
            each_crowd_us.push_back(static_cast<float>(crowd_us));
            each_nav_collision_us.push_back(static_cast<float>(nav_us));
        }
    }
};

struct Page {
    platform_web::WebCanvas canvas;
    std::unique_ptr<GameInstance> game;
    std::unique_ptr<gfx::GlRenderer> renderer;
    std::unique_ptr<gfx::GlTextureStore> textures;
    std::unique_ptr<gfx::SceneGatherer> gatherer;
    std::unique_ptr<gfx::AdOverlay> ads;  // banners and full-screen ads, over everything
    gfx::DrawList draw_list;
    platform_sdl::InputEvents events;
    std::vector<Touch> touches;
    FrameClock clock{std::chrono::steady_clock::now()};
    FilePrefsStore* store = nullptr;
    std::uint64_t saved = 0;  // the store's file replacements already copied
    bool focused = true, hidden = false;
    bool failed = false, drawn = false;
    // Text from the prompt, for the next frame: what replaces the field's.
    std::optional<std::string> prompted;
    int prompted_erase = 0;             // code points of the field's text to remove first
    const InputField* field = nullptr;  // focused after the last frame
    NavCollisionProbe probe;
    FrameStats stats;
    std::string answer;  // the last query's, alive until the next
};

Page* g_page = nullptr;

int code_points(const std::string& utf8) {
    int n = 0;
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

void fail(Page& p, const std::string& why) {
    std::fprintf(stderr, "grabarena: %s\n", why.c_str());
    ga_page_status(("The game cannot start: " + why).c_str());
    p.failed = true;
    emscripten_cancel_main_loop();
}

bool start(Page& p) {
    std::string error;
    if (!p.canvas.open(kCanvas, error)) {
        fail(p, error);
        return false;
    }
    GameOptions options;
    options.assets_dir = kAssetsDir;
    options.data_dir = std::filesystem::path(kStoreDir);
    options.audio = AudioMode::output;
    options.sound_output = &audio::OpenAlDevice::open_as_device;
    options.ad_timing = AdTiming::wall;
    options.pictures = pictures::PictureDetail::painted;
    options.screen = {static_cast<float>(p.canvas.size().width), static_cast<float>(p.canvas.size().height)};
    if (char* ads_config = ga_ads_config_path()) {
        options.ads_config = std::filesystem::path(ads_config);
        std::free(ads_config);
    }
    ga_mark_start("canvas_open");
    p.game = GameInstance::create(options, error);
    if (!p.game) {
        fail(p, error);
        return false;
    }
    ga_mark_start("game_created");
    p.store = dynamic_cast<FilePrefsStore*>(&p.game->prefs());
    p.renderer = std::make_unique<gfx::GlRenderer>();
    if (!p.renderer->init(error)) {
        fail(p, "the renderer: " + error);
        return false;
    }
    p.textures = std::make_unique<gfx::GlTextureStore>(*p.renderer);
    p.gatherer = std::make_unique<gfx::SceneGatherer>(&p.renderer->font(), p.textures.get());
    p.ads = std::make_unique<gfx::AdOverlay>(&p.renderer->font(), p.textures.get(), p.game->engine().assets());
    p.game->engine().set_frame_probe(&p.probe);
    ga_mark_start("renderer_ready");
    p.game->start(SceneManager::kMenuScene);
    p.clock.restart(std::chrono::steady_clock::now());
    return true;
}

void frame(void* arg) {
    Page& p = *static_cast<Page*>(arg);
    if (p.failed) return;
    if (!p.game) {
        if (ga_store_loaded() == 0 || ga_ads_config_done() == 0) return;
        ga_mark_start("store_read");
        ga_page_status("Starting...");
        if (!start(p)) return;
        ga_mark_start("game_made");
    }

    p.canvas.poll(p.events);
    if (p.events.focus_gained) p.focused = true;
    if (p.events.focus_lost) p.focused = false;
    if (p.events.hidden) p.hidden = true;
    if (p.events.shown) p.hidden = false;
    if (!p.focused || p.hidden) {
        p.clock.restart(std::chrono::steady_clock::now());
        return;
    }

    const double started = emscripten_get_now();
    p.probe.frame_started();
    const platform_web::CanvasSize& size = p.canvas.size();
    copy_touches(p.events.touches, p.touches);
    FrameInput input;
    input.dt = p.clock.tick(std::chrono::steady_clock::now());
    input.touches = p.touches;
    input.typed = p.events.text_typed;
    input.backspaces = p.events.backspaces;
    input.submit = p.events.enter;
    std::string prompted;
    if (p.prompted) {
        prompted = std::move(*p.prompted);
        p.prompted.reset();
        input.typed = prompted;
        input.backspaces = p.prompted_erase;
        input.submit = true;
    }
    input.orientation = to_device_orientation(p.events.orientation);
    input.screen = Vec2{static_cast<float>(size.width), static_cast<float>(size.height)};
    p.game->step(input);
    const double step_ms = emscripten_get_now() - started;

    if (const Scene* scene = p.game->active_scene()) {
        p.gatherer->gather(*scene, p.game->ui_layout(), p.draw_list);
    } else {
        p.draw_list.clear_items();
    }
    p.ads->gather(p.game->engine().ad_screen(), input.screen.value_or(Vec2{}), p.draw_list);
    const InputField* field = p.game->focused_field();
    if (field != nullptr) {
        p.canvas.start_text_input();
    } else {
        p.canvas.stop_text_input();
    }
    if (field != nullptr && field != p.field) {
        if (char* text = ga_prompt_text(field->text.c_str())) {
            p.prompted = std::string(text);
            std::free(text);
            p.prompted_erase = code_points(field->text);
        }
        // The prompt held the page: that time is no game time.
        p.clock.restart(std::chrono::steady_clock::now());
    }
    p.field = field;
    p.renderer->draw(p.draw_list, size.width, size.height);
    if (ga_finish_frames() != 0) {
        // WebGL's finish() does not wait in Chromium; reading a pixel does.
        std::uint8_t pixel[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    }
    p.stats.add(emscripten_get_now() - started, step_ms, p.probe.physics_us(), p.probe.crowd_us());

    if (p.store != nullptr && p.store->file_replacements() != p.saved) {
        p.saved = p.store->file_replacements();
        ga_store_sync();
    }
    if (!p.drawn) {
        p.drawn = true;
        ga_page_status("");
        ga_mark_first_frame();
    }
}

}  // namespace
}  // namespace ga

// Queries from the page's scripts (Module.ccall). Each answer stays valid
// until the next query.
extern "C" {

// The dump line of the active scene's object at `path` (as `script`'s
// {"dump": PATH} prints it, with its screen rectangle when it is UI), or "".
EMSCRIPTEN_KEEPALIVE const char* ga_page_dump(const char* path) {
    using namespace ga;
    Page* p = g_page;
    if (p == nullptr || !p->game) return "";
    p->answer.clear();
    if (SceneImpl* scene = p->game->engine().scene()) {
        if (const Object* o = scene->find(path)) {
            const UiElement* e = p->game->ui_layout().find(*o);
            p->answer = dump_object(*o, e != nullptr ? &e->box : nullptr);
        }
    }
    return p->answer.c_str();
}

// Where the active scene's object at `path` is on screen, as JSON
// [x, y, depth] in drawable pixels from the bottom left (the main camera's
// world_to_screen), or "" when there is no such object or camera.
EMSCRIPTEN_KEEPALIVE const char* ga_page_screen_point(const char* path) {
    using namespace ga;
    Page* p = g_page;
    if (p == nullptr || !p->game) return "";
    p->answer.clear();
    SceneImpl* scene = p->game->engine().scene();
    const Object* o = scene != nullptr ? scene->find(path) : nullptr;
    const Camera* camera = scene != nullptr ? main_camera(*scene) : nullptr;
    if (o != nullptr && camera != nullptr) {
        const Vec3 s = camera->world_to_screen(o->position());
        char text[120];
        std::snprintf(text, sizeof text, "[%.2f,%.2f,%.3f]", s.x, s.y, s.z);
        p->answer = text;
    }
    return p->answer.c_str();
}

// Which backends the active scene has, as JSON {"navigation": B, "collision": B}.
EMSCRIPTEN_KEEPALIVE const char* ga_page_backends() {
    ga::Page* p = ga::g_page;
    if (p == nullptr) return "{}";
    ga::SceneImpl* scene = p->game ? p->game->engine().scene() : nullptr;
    const bool nav = scene != nullptr && scene->nav() != nullptr;
    const bool collision = scene != nullptr && scene->collision() != nullptr;
    p->answer = std::string("{\"navigation\":") + (nav ? "true" : "false") +
                ",\"collision\":" + (collision ? "true" : "false") + "}";
    return p->answer.c_str();
}

// The full-screen ad that is up, as JSON {"up": B, "video": B, "canClose": B,
// "close": [x0, y0, x1, y1]} (its close button in drawable pixels from the
// bottom left, where a touch closes it once it can), or {"up": false}.
EMSCRIPTEN_KEEPALIVE const char* ga_page_ad() {
    using namespace ga;
    Page* p = g_page;
    if (p == nullptr || !p->game) return "{\"up\":false}";
    const AdScreen& screen = p->game->engine().ad_screen();
    if (!screen.full_screen) {
        p->answer = "{\"up\":false}";
        return p->answer.c_str();
    }
    const platform_web::CanvasSize& size = p->canvas.size();
    const AdLayout layout = lay_out_ads(Vec2{static_cast<float>(size.width), static_cast<float>(size.height)});
    char text[200];
    std::snprintf(text, sizeof text, "{\"up\":true,\"video\":%s,\"canClose\":%s,\"close\":[%.1f,%.1f,%.1f,%.1f]}",
                  screen.full_screen->video ? "true" : "false", screen.full_screen->can_close ? "true" : "false",
                  layout.close.x0, layout.close.y0, layout.close.x1, layout.close.y1);
    p->answer = text;
    return p->answer.c_str();
}

// Sets the stored integer under `key`, as the game would (saved at the end
// of the next frame), for tests that start from a given point of play.
EMSCRIPTEN_KEEPALIVE void ga_page_set_pref_int(const char* key, int value) {
    ga::Page* p = ga::g_page;
    if (p != nullptr && p->game) p->game->prefs().set_int(key, value);
}

// The stored integer under `key` (0 when there is none, as the game reads it).
EMSCRIPTEN_KEEPALIVE int ga_page_pref_int(const char* key) {
    ga::Page* p = ga::g_page;
    return p != nullptr && p->game ? p->game->prefs().get_int(key) : 0;
}

// The stored text under `key` ("" when there is none).
EMSCRIPTEN_KEEPALIVE const char* ga_page_pref_string(const char* key) {
    ga::Page* p = ga::g_page;
    if (p == nullptr || !p->game) return "";
    p->answer = p->game->prefs().get_string(key);
    return p->answer.c_str();
}

// The active scene's name, or "" before the first frame.
EMSCRIPTEN_KEEPALIVE const char* ga_page_scene() {
    ga::Page* p = ga::g_page;
    if (p == nullptr || !p->game || p->game->active_scene() == nullptr) return "";
    p->answer = std::string(p->game->active_scene()->name());
    return p->answer.c_str();
}

// Frame timings so far, as JSON: frames, mean, median and max milliseconds per
// frame (input, engine step, gather and draw calls; with Module.gaFinishFrames
// set, the drawing itself too; never the browser's compositing),
// and the microseconds of physics steps plus crowd update per frame (and
// each), mean, median and max.
EMSCRIPTEN_KEEPALIVE const char* ga_page_stats(int reset) {
    ga::Page* p = ga::g_page;
    if (p == nullptr) return "{}";
    const ga::FrameStats& s = p->stats;
    const double n = s.frames > 0 ? static_cast<double>(s.frames) : 1.0;
    char text[600];
    std::snprintf(text, sizeof text,
                  "{\"frames\":%lld,\"mean_ms\":%.3f,\"median_ms\":%.3f,\"max_ms\":%.3f,\"max_step_ms\":%.3f,"
                  "\"last_ms\":%.3f,\"nav_collision_mean_us\":%.1f,\"nav_collision_median_us\":%.1f,"
                  "\"nav_collision_max_us\":%.1f,\"physics_steps_mean_us\":%.1f,\"physics_steps_median_us\":%.1f,"
                  "\"crowd_mean_us\":%.1f,\"crowd_median_us\":%.1f}",
                  static_cast<long long>(s.frames), s.total_ms / n, ga::median_of(s.each_ms), s.max_ms, s.max_step_ms,
                  s.last_ms, s.nav_collision_total_us / n, ga::median_of(s.each_nav_collision_us),
                  s.nav_collision_max_us, s.physics_total_us / n, ga::median_of(s.each_physics_us),
                  s.crowd_total_us / n, ga::median_of(s.each_crowd_us));
    p->answer = text;
    if (reset != 0) p->stats = {};
    return p->answer.c_str();
}

}  // extern "C"

int main() {
    ga::g_page = new ga::Page();  // lives as long as the page
    ga::ga_mark_start("main");
    ga::ga_page_status("Loading...");
    ga::ga_store_mount(ga::kStoreDir);
    ga::ga_ads_config_fetch();
    emscripten_set_main_loop_arg(ga::frame, ga::g_page, 0, false);
    return 0;
}
