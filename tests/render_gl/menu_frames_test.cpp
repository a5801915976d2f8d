// The menu in a window: the character panel open, then the buy dialog over
// it, saved as frames for a person to look at. The dialog is told apart by
// its pixels: its BUY button's green adds to the PLAY button's.
//
// Every screen size that fits the display runs; under CTest's Xvfb that is
// the wide one. Run by hand on a larger screen for the upright one:
//   xvfb-run -s '-screen 0 1280x1280x24' play_window_tests --gtest_filter='*MenuFrames*'
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_instance.hpp"
#include "app/play_loop.hpp"
#include "display_env.hpp"
#include "engine/render_gl/renderer.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"
#include "support/window_frames.hpp"

namespace ga {
namespace {

struct ScreenSize {
    int w, h;
};

class MenuFrames : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        const ScreenSize s = GetParam();
        GA_OPEN_TEST_WINDOW(window, s.w, s.h);
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w < s.w || bounds.h < s.h)
            GTEST_SKIP() << s.w << "x" << s.h << " does not fit this display";
        std::string error;
        renderer = std::make_unique<gfx::GlRenderer>();
        ASSERT_TRUE(renderer->init(error)) << error;
        GameOptions options;
        options.temporary_data = true;
        options.seed = 3;
        options.screen = {static_cast<float>(s.w), static_cast<float>(s.h)};
        options.pictures = pictures::PictureDetail::painted;  // as a window plays
        game = GameInstance::create(options, error);
        ASSERT_NE(game, nullptr) << error;
        loop = std::make_unique<PlayLoop>(*game, window, *renderer);
        loop->set_pause_on_focus_loss(false);
        SDL_WarpMouseGlobal(s.w - 1, s.h - 1);
        game->start();  // the menu's first frame writes the store's defaults
        frames(1);
        game->engine().prefs().set_int(keys::kCoinsTotal, 130);
        game->engine().prefs().set_string(keys::kActivePlayerName, "Ann");
        frames(2);
    }
    void TearDown() override {
        loop.reset();
        renderer.reset();
        game.reset();
        window.close();
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            loop->step(1.0f / 60.0f);
            loop->present();
        }
    }
    void press(const char* path) {
        Object* o = game->engine().active_scene()->find(path);
        ASSERT_NE(o, nullptr) << path;
        o->get_component<Button>()->press();
    }
    // Saves the frame about to be shown and returns its pixels, rows top first.
    std::vector<std::uint8_t> shot(const char* what) {
        const ScreenSize s = GetParam();
        return test::save_frame(*loop, *renderer, s.w, s.h, test::frame_path(test::frame_name(what, s.w, s.h)));
    }

    platform_sdl::SdlWindow window;
    std::unique_ptr<gfx::GlRenderer> renderer;
    std::unique_ptr<GameInstance> game;
    std::unique_ptr<PlayLoop> loop;
};

TEST_P(MenuFrames, APanelAndTheBuyDialogOverIt) {
    press("Canvas/PlayerTab");
    frames(60);  // a second: the selected item's sparks are out
    const std::vector<std::uint8_t> panel = shot("menu_panel");
    press("Canvas/PlayerMenuEmpty/Item04");  // 130 stars: affordable
    frames(2);
    const std::vector<std::uint8_t> dialog = shot("menu_buy_dialog");
    const int green_before = test::count_near(panel, 38, 191, 77), green_after = test::count_near(dialog, 38, 191, 77);
    EXPECT_GT(green_after, green_before + 2000) << green_after << " vs " << green_before;
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuFrames, ::testing::Values(ScreenSize{1280, 720}, ScreenSize{720, 1280}),
                         [](const auto& p) { return std::to_string(p.param.w) + "x" + std::to_string(p.param.h); });

}  // namespace
}  // namespace ga
