// The match display in a window: a match with names, faces and counts on
// the podium bar, and both result windows, saved as frames for a person to
// look at. The windows are told apart by their pixels: the crown's gold
// shows only when the player won, the sad face's blue only when they lost.
//
// Every screen size that fits the display runs; under CTest's Xvfb that is
// the wide one. Run by hand on a larger screen for the upright one:
//   xvfb-run -s '-screen 0 1280x1280x24' play_window_tests --gtest_filter='*MatchDisplay*'
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/match/instantiate_player.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"
#include "support/window_frames.hpp"
#include "support/window_game.hpp"

namespace ga {
namespace {

class MatchDisplayFrames : public ::testing::TestWithParam<test::ScreenSize> {
protected:
    void SetUp() override {
        GameOptions options;
        options.temporary_data = true;
        options.seed = 3;
        options.pictures = pictures::PictureDetail::painted;  // as a window plays
        app.open(GetParam().w, GetParam().h, options);
        if (IsSkipped() || HasFatalFailure()) return;

        Engine& engine = app.game->engine();
        app.game->start();  // the menu's first frame writes the store's defaults
        frames(1);
        engine.prefs().set_string(keys::kActivePlayerName, "Ann");
        engine.prefs().set_int(keys::kCoinsTotal, 120);
        engine.load(SceneManager::kMatchScene);
        frames(2);
    }
    void frames(int n) { app.frames(n); }
    Scene& scene() { return *app.game->engine().active_scene(); }
    InstantiatePlayer& director() { return *scene().find_component<InstantiatePlayer>(); }
    SharedArray<std::int32_t>& tally() { return scene().find_component<Win_Lose_Text>()->coinsTotalPlayers; }
    // Saves the frame about to be shown and returns its pixels, rows top first.
    std::vector<std::uint8_t> shot(const char* what) {
        return app.shot(test::frame_name(what, GetParam().w, GetParam().h));
    }
    // Ends the match as the director does, with the player's grabs as given.
    std::vector<std::uint8_t> result(bool won, const char* what) {
        tally()[0] = won ? 5 : 2;
        director()._lastPlayerStanding = won;
        director()._statsWindow->set_active(true);
        frames(3);
        return shot(what);
    }

    test::WindowGame app;
};

TEST_P(MatchDisplayFrames, AMatchShowsNamesFacesAndCounts) {
    frames(60);
    tally()[3] = 2;
    director().otherPlayers[2]->set_active(false);  // an absorbed bot: its entry darkens
    frames(2);
    const std::vector<std::uint8_t> px = shot("match_display");
    EXPECT_GT(test::count_near(px, 255, 255, 255), 50) << "white name tags and labels";
}

TEST_P(MatchDisplayFrames, TheResultWindowShowsTheCrownOrTheSadFace) {
    const std::vector<std::uint8_t> won = result(true, "result_won");
    // A second match for the other window.
    app.game->engine().load(SceneManager::kMatchScene);
    frames(2);
    const std::vector<std::uint8_t> lost = result(false, "result_lost");

    // The crown's gold (and its words) and the sad face's blue.
    const int gold_in_won = test::count_near(won, 255, 204, 51), gold_in_lost = test::count_near(lost, 255, 204, 51);
    const int blue_in_lost = test::count_near(lost, 140, 191, 255), blue_in_won = test::count_near(won, 140, 191, 255);
    EXPECT_GT(gold_in_won, gold_in_lost + 500) << gold_in_won << " vs " << gold_in_lost;
    EXPECT_GT(blue_in_lost, blue_in_won + 500) << blue_in_lost << " vs " << blue_in_won;
}

INSTANTIATE_TEST_SUITE_P(Screens, MatchDisplayFrames,
                         ::testing::Values(test::ScreenSize{1280, 720}, test::ScreenSize{720, 1280}),
                         test::screen_name);

}  // namespace
}  // namespace ga
