// The game in a window as a player has it, for the tests that play it there
// (programs that link tests/render_gl/display_env.cpp): the window, its GL
// renderer, the game and the play loop, made in that order and taken down
// the other way round.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/game_instance.hpp"
#include "app/play_loop.hpp"
#include "engine/render_gl/renderer.hpp"
#include "engine/window_sdl/sdl_window.hpp"
#include "render_gl/display_env.hpp"
#include "support/window_frames.hpp"

namespace ga::test {

struct ScreenSize {
    int w, h;
};

// "1280x720": a window test's name for its screen size.
inline std::string screen_name(const ::testing::TestParamInfo<ScreenSize>& info) {
    return std::to_string(info.param.w) + "x" + std::to_string(info.param.h);
}

class WindowGame {
public:
    WindowGame() = default;
    WindowGame(const WindowGame&) = delete;
    WindowGame& operator=(const WindowGame&) = delete;
    ~WindowGame() { close(); }

    // From SetUp: opens a w x h window, its renderer, the game made from
    // `options` (its screen set to the window's) and the loop that plays it,
    // and parks the pointer in the window's corner. Without a display the
    // test is skipped (failed under CTest's Xvfb, which promises one); a
    // display known to be smaller than the window skips it too, since its
    // frames would read back pixels the screen does not have. Any other
    // failure fails the test. Either way gtest runs no test body after it.
    void open(int w, int h, GameOptions options) {
        GA_OPEN_TEST_WINDOW(window, w, h);
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(0, &bounds) == 0 && (bounds.w < w || bounds.h < h))
            GTEST_SKIP() << w << "x" << h << " does not fit this display (" << bounds.w << "x" << bounds.h << ")";
        width = w;
        height = h;
        std::string error;
        renderer = std::make_unique<gfx::GlRenderer>();
        ASSERT_TRUE(renderer->init(error)) << error;
        options.screen = {static_cast<float>(w), static_cast<float>(h)};
        game = GameInstance::create(options, error);
        ASSERT_NE(game, nullptr) << error;
        loop = std::make_unique<PlayLoop>(*game, window, *renderer);
        // Focus comes and goes as the X server pleases; the pause has its own test.
        loop->set_pause_on_focus_loss(false);
        SDL_WarpMouseGlobal(w - 1, h - 1);
    }

    // The loop before the renderer it draws with, both before the game and
    // the window.
    void close() {
        loop.reset();
        renderer.reset();
        game.reset();
        window.close();
    }

    // n frames of 1/60 s, each shown.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop->step(1.0f / 60.0f);
            loop->present();
        }
    }

    // Saves the next frame as `name` among the test frames (see save_frame)
    // and returns its pixels, rows top first.
    std::vector<std::uint8_t> shot(const std::string& name) {
        return save_frame(*loop, *renderer, width, height, frame_path(name));
    }

    platform_sdl::SdlWindow window;
    std::unique_ptr<gfx::GlRenderer> renderer;
    std::unique_ptr<GameInstance> game;
    std::unique_ptr<PlayLoop> loop;
    int width = 0, height = 0;
};

}  // namespace ga::test
