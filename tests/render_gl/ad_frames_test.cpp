// The ads in a window, saved as frames for a person to look at: the menu's
// banner across the top (PLAY takes it away), the interstitial before and
// after its close button shows, closed by a click on it, and the rewarded
// video counting down to its reward. Each is told apart by its pixels.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/ad_screen.hpp"
#include "game/indices.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/progress/pref_keys.hpp"
#include "own_events.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"
#include "support/window_game.hpp"

namespace ga {
namespace {

constexpr int kW = 1280, kH = 720;

// Plays a real game in a window with ad settings written for this run. The waits below are counted
// in frames, 60 to a second, and have to match the delays in those settings.
class AdFrames : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptions options;
        options.temporary_data = true;
        options.seed = 4;
        options.pictures = pictures::PictureDetail::painted;
        // The shipped settings but quicker: these frames are drawn in software.
        settings = std::filesystem::temp_directory_path() / ("ad_frames_" + std::to_string(::getpid()) + ".json");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the game opens it.
        std::ofstream(settings) << R"({"applicationId": "grab-arena-local-app-0001",
            "bannerUnitId": "grab-arena-local-banner-top-0001",
            "interstitialUnitId": "grab-arena-local-interstitial-0001",
            "rewardedUnitId": "grab-arena-local-rewarded-0001", "fill": 1, "latencySeconds": 0.1,
            "interstitialCloseSeconds": 0.5, "rewardedSeconds": 2})";
        options.ads_config = settings;
        app.open(kW, kH, options);
        // If open skipped or failed the test, there is no game to use, and the rest of the set-up
        // must not run.
        if (IsSkipped() || HasFatalFailure()) return;
        game = app.game.get();
        // Set before start(), so that it already holds when the menu asks for its banner. The ten
        // frames that follow last about 0.17 s, longer than the 0.1 s latency.
        game->ads()->set_answer(AdAnswer::fill);
        SDL_WarpMouseGlobal(kW / 2, kH / 2);
        game->start();
        frames(10);  // the banner loads
    }
    void TearDown() override {
        app.close();
        std::error_code ignored;
        std::filesystem::remove(settings, ignored);
    }
    void frames(int n) { app.frames(n); }
    std::vector<std::uint8_t> shot(const char* what) { return app.shot(what); }
    // Pixels near a colour within rows [y0, y1) counted from the top.
    static int count_near(const std::vector<std::uint8_t>& px, int r, int g, int b, int y0 = 0, int y1 = kH) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < kW; ++x) {
                // Four bytes a pixel, rows from the top: x = 2, y = 1 starts at (1280 + 2) * 4 =
                // 5128. The fourth byte is not compared. Each channel may be off by at most 11, so
                // a green of 204 accepts 193 to 215.
                const std::size_t i = (static_cast<std::size_t>(y) * kW + static_cast<std::size_t>(x)) * 4;
                if (std::abs(px[i] - r) < 12 && std::abs(px[i + 1] - g) < 12 && std::abs(px[i + 2] - b) < 12) ++n;
            }
        return n;
    }
    // Takes a point in UI coordinates, with y counted from the bottom, while SDL counts from the
    // top: y = 700 becomes 720 - 1 - 700 = 19.
    void push_button(Uint32 type, float x, float y) {
        const SDL_Event e =
            test::left_button_event(app.window.window_id(), type, static_cast<int>(x), kH - 1 - static_cast<int>(y));
        ASSERT_EQ(test::OwnEventsOnly::push(e), 1) << SDL_GetError();
    }
    // Aims at the middle of the close box that the ad layout gives for this window size. Press and
    // release fall in separate frames, so the game sees the button held before it sees it let go.
    void click_close() {
        const UiBox b = lay_out_ads({static_cast<float>(kW), static_cast<float>(kH)}).close;
        const float x = 0.5f * (b.x0 + b.x1), y = 0.5f * (b.y0 + b.y1);
        push_button(SDL_MOUSEBUTTONDOWN, x, y);
        frames(1);
        push_button(SDL_MOUSEBUTTONUP, x, y);
        frames(1);
    }
    // Calls the button directly, with no pointer event, so it does not depend on where the button
    // is drawn. The path must exist in the scene that is active now.
    void press(const char* path) {
        Object* o = game->active_scene()->find(path);
        ASSERT_NE(o, nullptr) << path;
        o->get_component<Button>()->press();
    }
    // Reaches the results without playing the match, by switching on the director's stats window.
    // It needs the match scene to be active already.
    void end_match() {
        frames(12);
        auto* director = game->active_scene()->find_component<InstantiatePlayer>();
        ASSERT_NE(director, nullptr);
        director->_statsWindow->set_active(true);
        frames(3);
    }
    int build_index() { return game->active_scene()->build_index(); }
    bool ad_up() { return game->ads()->full_screen().has_value(); }

    std::filesystem::path settings;
    test::OwnEventsOnly own_events;
    test::WindowGame app;
    GameInstance* game = nullptr;  // app's
};

// The banner's gold edge (its bottom line) and the full-screen ad's back.
constexpr int kEdge[3] = {255, 204, 51};
constexpr int kScreenBack[3] = {18, 15, 46};
constexpr int kCloseBack[3] = {230, 51, 64};

// One session in a fixed order: menu, match, interstitial, menu, match, rewarded video, menu. Each
// step starts from the scene the one before it left, so steps cannot be reordered or run alone.
TEST_F(AdFrames, TheBannerTheInterstitialAndTheVideoOnScreen) {
    const auto menu = shot("ads_menu_banner");
    const int strip = static_cast<int>(kBannerStripUnits);  // 1 pixel a unit at 1280 x 720
    // Looks at five rows around the strip's lower end; more than 1280 matches means more gold than
    // one full row can hold.
    EXPECT_GT(count_near(menu, kEdge[0], kEdge[1], kEdge[2], strip - 4, strip + 1), kW) << "the banner's edge";

    game->prefs().set_int(keys::kPlayInterstitial, 3);
    press("Canvas/PlayButton");
    frames(2);
    ASSERT_EQ(build_index(), scenes::kMatch);
    EXPECT_TRUE(game->engine().ad_screen().banners.empty()) << "PLAY destroyed the banner";
    const auto match = shot("ads_match_no_banner");
    // Allows up to 319 matching pixels instead of none, as the match scene may have similar
    // colours of its own in these rows.
    EXPECT_LT(count_near(match, kEdge[0], kEdge[1], kEdge[2], strip - 4, strip + 1), kW / 4);

    end_match();
    press("Results/ResultWindow/Continue");
    frames(2);
    ASSERT_TRUE(ad_up());
    const auto waiting = shot("ads_interstitial_waiting");
    EXPECT_GT(count_near(waiting, kScreenBack[0], kScreenBack[1], kScreenBack[2]), kW * kH / 3) << "full screen";
    // Only two frames have passed since Continue, far less than the 0.5 s before the button may
    // show, so not one pixel of its colour is accepted.
    EXPECT_EQ(count_near(waiting, kCloseBack[0], kCloseBack[1], kCloseBack[2]), 0) << "no close button yet";
    // With the two frames before, about 0.53 s: just past the 0.5 s close delay.
    frames(30);
    const auto closable = shot("ads_interstitial_closable");
    EXPECT_GT(count_near(closable, kCloseBack[0], kCloseBack[1], kCloseBack[2]), 2000) << "the close button";
    // Read before the close, because closing is what pays the match. The later check accepts an
    // unchanged balance, since a match may pay nothing.
    const std::int32_t balance = game->prefs().get_int(keys::kCoinsTotal);
    click_close();
    frames(3);
    EXPECT_FALSE(ad_up());
    ASSERT_EQ(build_index(), scenes::kMenu) << "the close paid the match";
    EXPECT_GE(game->prefs().get_int(keys::kCoinsTotal), balance);

    frames(10);
    press("Canvas/PlayButton");
    frames(2);
    end_match();
    press("Results/ResultWindow/Reward");
    frames(2);
    ASSERT_TRUE(ad_up());
    shot("ads_video_counting");
    // 123 frames: the 2 s of the video at 60 frames a second, and three to spare.
    frames(2 * 60 + 3);
    // The ad has to be up still: earning the reward does not close it, the click below does.
    ASSERT_TRUE(game->ads()->full_screen()->rewarded);
    shot("ads_video_rewarded");
    click_close();
    frames(2);
    EXPECT_FALSE(ad_up());
    EXPECT_EQ(build_index(), scenes::kMenu);
    shot("ads_menu_after_video");
}

}  // namespace
}  // namespace ga
