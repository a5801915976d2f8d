// The menu in a window: the character panel open, then the buy dialog over
// it, saved as frames for a person to look at. The dialog is told apart by
// its pixels: its BUY button's green adds to the PLAY button's.
//
// Every screen size that fits the display runs; under CTest's Xvfb that is
// the wide one. Run by hand on a larger screen for the upright one:
//   xvfb-run -s '-screen 0 1280x1280x24' play_window_tests --gtest_filter='*MenuFrames*'
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/progress/pref_keys.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"
#include "support/window_frames.hpp"
#include "support/window_game.hpp"

namespace ga {
namespace {

class MenuFrames : public ::testing::TestWithParam<test::ScreenSize> {
protected:
    void SetUp() override {
        GameOptions options;
        options.temporary_data = true;
        options.seed = 3;
        options.pictures = pictures::PictureDetail::painted;  // as a window plays
        app.open(GetParam().w, GetParam().h, options);
        if (IsSkipped() || HasFatalFailure()) return;
        app.game->start();  // the menu's first frame writes the store's defaults
        app.frames(1);
        app.game->engine().prefs().set_int(keys::kCoinsTotal, 130);
        app.game->engine().prefs().set_string(keys::kActivePlayerName, "Ann");
        app.frames(2);
    }
    void press(const char* path) {
        Object* o = app.game->engine().active_scene()->find(path);
        ASSERT_NE(o, nullptr) << path;
        o->get_component<Button>()->press();
    }
    // Saves the frame about to be shown and returns its pixels, rows top first.
    std::vector<std::uint8_t> shot(const char* what) {
        return app.shot(test::frame_name(what, GetParam().w, GetParam().h));
    }
    void frames(int n) { app.frames(n); }

    test::WindowGame app;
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

INSTANTIATE_TEST_SUITE_P(Screens, MenuFrames,
                         ::testing::Values(test::ScreenSize{1280, 720}, test::ScreenSize{720, 1280}),
                         test::screen_name);

}  // namespace
}  // namespace ga
