#include "app/play_window.hpp"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <future>
#include <memory>
#include <string>

#include "app/game_instance.hpp"
#include "app/play_clock.hpp"
#include "app/play_loop.hpp"
#include "app/play_screenshot.hpp"
#include "platform/scenes.hpp"

namespace ga {
namespace {

constexpr int kDefaultWidth = 1280;
constexpr int kDefaultHeight = 720;
constexpr float kScreenshotDelta = 1.0f / 60.0f;
// A paused game sleeps until an event comes (focus back, the window shown,
// a quit), waking at least this often.
constexpr int kPausedWaitMs = 500;

void save_timed_screenshot(PlayLoop& loop) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const std::filesystem::path path = std::filesystem::absolute(screenshot_file_name(local));
    std::string error;
    if (loop.save_screenshot(path.string(), error)) {
        std::fprintf(stderr, "grabarena: screenshot saved to %s\n", path.c_str());
    } else {
        std::fprintf(stderr, "grabarena: screenshot not saved: %s\n", error.c_str());
    }
}

// frames > 0: quits once that many frames were shown (a timed start, a
// demo); focus then does not pause it, as nobody is there to give it back.
int play(PlayLoop& loop, platform_sdl::GameWindow& window, std::int64_t frames) {
    using Clock = std::chrono::steady_clock;
    if (frames > 0) loop.set_pause_on_focus_loss(false);
    std::int64_t shown = 0;
    FrameClock clock(Clock::now());
    // With vsync the swap waits for the display; without it the loop waits
    // for the display's next refresh itself, rather than spinning.
    FramePacer pacer(FramePacer::steady(),
                     window.vsync() ? FramePacer::Duration::zero() : FramePacer::interval_for(window.refresh_hz()));
    for (;;) {
        const PlayStep s = loop.step(clock.tick(pacer.wait()));
        if (s.quit) return 0;
        if (!s.ran) {
            window.wait_for_event(kPausedWaitMs);
            clock.restart(Clock::now());
            continue;
        }
        if (s.screenshot_key) save_timed_screenshot(loop);
        loop.present();
        if (frames > 0 && ++shown >= frames) return 0;
    }
}

int play_for_screenshot(PlayLoop& loop, const std::string& file, std::int64_t frames) {
    loop.set_pause_on_focus_loss(false);
    for (std::int64_t i = 0; i < frames; ++i) {
        const PlayStep s = loop.step(kScreenshotDelta);
        if (s.quit) return 0;
        if (i + 1 < frames) loop.present();
    }
    std::string error;
    if (!loop.save_screenshot(file, error)) {
        std::fprintf(stderr, "grabarena: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

}  // namespace

int play_in_window(const CommandLine& cl, WindowBackendsSource backends_source) {
    gfx::RendererOptions renderer_options;
    // Systems that keep DejaVu elsewhere name the font file themselves.
    if (const char* font = std::getenv("GRABARENA_FONT"); font && *font) renderer_options.font_path = font;
    if (std::error_code ec; !std::filesystem::is_regular_file(renderer_options.font_path, ec)) {
        std::fprintf(stderr, "grabarena: the font %s is missing (Debian package fonts-dejavu-core)\n",
                     renderer_options.font_path.c_str());
        return 1;
    }

    GameOptions options;
    options.assets_dir = cl.assets_dir;
    options.data_dir = cl.data_dir;
    options.temporary_data = false;
    options.seed = cl.seed;
    options.ads_config = cl.ads_config;
    // A screenshot run times ads by frames too, so its picture repeats.
    options.ad_timing = cl.screenshot.empty() ? AdTiming::wall : AdTiming::frames;
    // A screenshot run is a reproducible render, not a session to listen to.
    options.audio = cl.screenshot.empty() ? AudioMode::output : AudioMode::silent;
    options.pictures = pictures::PictureDetail::painted;

    // The display first, while this start has no other thread yet (see
    // GameWindow::open_display); without one the player's store is not touched.
    std::string error;
    const WindowBackends* backends = backends_source(error);
    if (backends == nullptr) {
        std::fprintf(stderr, "grabarena: %s; without a window use grabarena script FILE or grabarena simulate\n",
                     error.c_str());
        return 1;
    }
    options.sound_output = backends->open_sound;
    const std::unique_ptr<platform_sdl::GameWindow> window = backends->make_window();
    if (!window->open_display(error)) {
        std::fprintf(stderr, "grabarena: %s; without a window use grabarena script FILE or grabarena simulate\n",
                     error.c_str());
        return 1;
    }

    // Opening the window is most of a start, and it is the display's work:
    // the assets, the pictures and the font (baked, with its mip levels)
    // are made meanwhile on another thread. None of that touches the store
    // or the sound device.
    struct Read {
        std::unique_ptr<GameAssets> assets;
        std::string error;
        gfx::FontAtlas font;
    };
    std::future<Read> reading = std::async(std::launch::async, [&options, &renderer_options] {
        Read r;
        r.assets = read_game_assets(options, r.error);
        std::string font_error;  // the renderer reads the font again and reports it
        if (r.font.load(renderer_options.font_path, font_error)) r.font.make_mip_levels();
        return r;
    });

    const int width = cl.size ? static_cast<int>(cl.size->x) : kDefaultWidth;
    const int height = cl.size ? static_cast<int>(cl.size->y) : kDefaultHeight;
    const bool opened = window->open("Grab Arena", width, height, error);
    Read read = reading.get();
    if (!opened) {
        // No game, so no log file: what the reading had to say goes where it would have gone first.
        if (read.assets != nullptr)
            for (const std::string& line : read.assets->lines) std::fprintf(stderr, "grabarena: %s\n", line.c_str());
        std::fprintf(stderr, "grabarena: %s; without a window use grabarena script FILE or grabarena simulate\n",
                     error.c_str());
        return 1;
    }
    if (read.assets == nullptr) {
        std::fprintf(stderr, "grabarena: %s\n", read.error.c_str());
        return 1;
    }
    renderer_options.font = std::move(read.font);

    const platform_sdl::PixelSize drawable = window->drawable_size();
    options.screen = {static_cast<float>(drawable.width), static_cast<float>(drawable.height)};
    // The game is made (store, sound device, engine, asset checks) on the
    // other thread while this one sets up the renderer, which is the GL
    // driver's work and needs the context that lives here.
    struct Made {
        std::unique_ptr<GameInstance> game;
        std::string error;
    };
    std::future<Made> making = std::async(std::launch::async, [&options, &read] {
        Made m;
        m.game = GameInstance::create(options, m.error, std::move(read.assets));
        return m;
    });
    std::unique_ptr<gfx::FrameRenderer> renderer = backends->make_renderer(std::move(renderer_options));
    std::string renderer_error;
    const bool renderer_ready = renderer->init(renderer_error);
    Made made = making.get();
    std::unique_ptr<GameInstance>& game = made.game;
    if (!game) {
        std::fprintf(stderr, "grabarena: %s\n", made.error.c_str());
        return 1;
    }
    const std::string scene = cl.scene.empty() ? std::string(SceneManager::kMenuScene) : cl.scene;
    if (game->engine().assets().find_scene(scene) == nullptr) {
        std::string names;
        for (const auto& [name, scene_def] : game->engine().assets().scenes())
            names += (names.empty() ? "\"" : ", \"") + name + "\"";
        std::fprintf(stderr, "grabarena: there is no scene \"%s\" (scenes: %s)\n", scene.c_str(), names.c_str());
        return 2;
    }
    if (!renderer_ready) {
        std::fprintf(stderr, "grabarena: cannot start the renderer: %s\n", renderer_error.c_str());
        return 1;
    }
    game->start(scene);
    int code = 0;
    {
        PlayLoop loop(*game, *window, *renderer);
        code = cl.screenshot.empty() ? play(loop, *window, cl.frames)
                                     : play_for_screenshot(loop, cl.screenshot, cl.frames);
    }
    renderer.reset();  // its GL objects go before the context
    game.reset();
    window->close();
    return code;
}

}  // namespace ga
