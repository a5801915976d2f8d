// The match display in a window: a match with names, faces and counts on
// the podium bar, and both result windows, saved as frames for a person to
// look at. The windows are told apart by their pixels: the crown's gold
// shows only when the player won, the sad face's blue only when they lost.
//
// Every screen size that fits the display runs; under CTest's Xvfb that is
// the wide one. Run by hand on a larger screen for the upright one:
//   xvfb-run -s '-screen 0 1280x1280x24' play_window_tests --gtest_filter='*MatchDisplay*'
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_instance.hpp"
#include "app/play_loop.hpp"
#include "display_env.hpp"
#include "engine/render_gl/renderer.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"
#include "support/window_frames.hpp"

namespace ga {
namespace {

struct ScreenSize {
    int w, h;
};

class MatchDisplayFrames : public ::testing::TestWithParam<ScreenSize> {
protected:
    void SetUp() override {
        const ScreenSize s = GetParam();
        GA_OPEN_TEST_WINDOW(window, s.w, s.h);
        // Skipped only when the display is known to be too small: a size that
        // does not fit would read back pixels the screen does not have.
        SDL_Rect bounds{};
        if (SDL_GetDisplayBounds(0, &bounds) == 0 && (bounds.w < s.w || bounds.h < s.h))
            GTEST_SKIP() << s.w << "x" << s.h << " does not fit this display (" << bounds.w << "x" << bounds.h << ")";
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

        Engine& engine = game->engine();
        game->start();  // the menu's first frame writes the store's defaults
        frames(1);
        engine.prefs().set_string(keys::kActivePlayerName, "Ann");
        engine.prefs().set_int(keys::kCoinsTotal, 120);
        engine.load(SceneManager::kMatchScene);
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
    Scene& scene() { return *game->engine().active_scene(); }
    InstantiatePlayer& director() { return *scene().find_component<InstantiatePlayer>(); }
    SharedArray<std::int32_t>& tally() { return scene().find_component<Win_Lose_Text>()->coinsTotalPlayers; }
    // Saves the frame about to be shown and returns its pixels, rows top first.
    std::vector<std::uint8_t> shot(const char* what) {
        const ScreenSize s = GetParam();
        return test::save_frame(*loop, *renderer, s.w, s.h, test::frame_path(test::frame_name(what, s.w, s.h)));
    }
    // Ends the match as the director does, with the player's grabs as given.
    std::vector<std::uint8_t> result(bool won, const char* what) {
        tally()[0] = won ? 5 : 2;
        director()._lastPlayerStanding = won;
        director()._statsWindow->set_active(true);
        frames(3);
        return shot(what);
    }

    platform_sdl::SdlWindow window;
    std::unique_ptr<gfx::GlRenderer> renderer;
    std::unique_ptr<GameInstance> game;
    std::unique_ptr<PlayLoop> loop;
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
    game->engine().load(SceneManager::kMatchScene);
    frames(2);
    const std::vector<std::uint8_t> lost = result(false, "result_lost");

    // The crown's gold (and its words) and the sad face's blue.
    const int gold_in_won = test::count_near(won, 255, 204, 51), gold_in_lost = test::count_near(lost, 255, 204, 51);
    const int blue_in_lost = test::count_near(lost, 140, 191, 255), blue_in_won = test::count_near(won, 140, 191, 255);
    EXPECT_GT(gold_in_won, gold_in_lost + 500) << gold_in_won << " vs " << gold_in_lost;
    EXPECT_GT(blue_in_lost, blue_in_won + 500) << blue_in_lost << " vs " << blue_in_won;
}

INSTANTIATE_TEST_SUITE_P(Screens, MatchDisplayFrames, ::testing::Values(ScreenSize{1280, 720}, ScreenSize{720, 1280}),
                         [](const auto& p) { return std::to_string(p.param.w) + "x" + std::to_string(p.param.h); });

}  // namespace
}  // namespace ga
