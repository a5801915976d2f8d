// The ads as the player meets them: a full-screen ad takes every touch and
// click of the frame, only its close button (once it shows) closes it, and
// what the ads show never changes a seeded match.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/game_instance.hpp"
#include "app/simulation.hpp"
#include "engine/core/ad_screen.hpp"
#include "engine/core/scene_impl.hpp"
#include "engine/core/ui_tree.hpp"
#include "game/indices.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/progress/first_run.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"
#include "support/case_name.hpp"

namespace ga {
namespace {

// Touches on a full-screen ad, 1280 x 720: which sequences press the close button.
struct TouchCase {
    const char* name;
    bool can_close;
    std::vector<Touch> touches;  // one frame each
    bool pressed;
};

const Vec2 kScreen{1280, 720};
Vec2 on_close() {
    const UiBox b = lay_out_ads(kScreen).close;
    return {0.5f * (b.x0 + b.x1), 0.5f * (b.y0 + b.y1)};
}
const Vec2 kMiddle{640, 360};

std::vector<TouchCase> touch_cases() {
    const Vec2 c = on_close();
    return {
        {"DownAndUpOnTheButton", true, {{1, c, TouchPhase::began}, {1, c, TouchPhase::ended}}, true},
        {"NoButtonYet", false, {{1, c, TouchPhase::began}, {1, c, TouchPhase::ended}}, false},
        {"SlidOff", true, {{1, c, TouchPhase::began}, {1, kMiddle, TouchPhase::ended}}, false},
        {"SlidOn", true, {{1, kMiddle, TouchPhase::began}, {1, c, TouchPhase::ended}}, false},
        {"Cancelled", true, {{1, c, TouchPhase::began}, {1, c, TouchPhase::cancelled}}, false},
        {"AnotherFingerEnds", true, {{1, c, TouchPhase::began}, {2, c, TouchPhase::ended}}, false},
        {"OffAndBackOn",
         true,
         {{1, c, TouchPhase::began}, {1, kMiddle, TouchPhase::moved}, {1, c, TouchPhase::ended}},
         true},
    };
}

class AdCloseTouches : public ::testing::TestWithParam<TouchCase> {};

TEST_P(AdCloseTouches, OnlyATapOnTheShownButtonPressesIt) {
    const TouchCase& c = GetParam();
    AdScreen::FullScreen up;
    up.can_close = c.can_close;
    AdTouches touches;
    bool pressed = false;
    for (const Touch& t : c.touches) pressed = touches.route(up, kScreen, std::span<const Touch>(&t, 1)) || pressed;
    EXPECT_EQ(pressed, c.pressed);
}

INSTANTIATE_TEST_SUITE_P(Cases, AdCloseTouches, ::testing::ValuesIn(touch_cases()), test::CaseName{});

std::unique_ptr<GameInstance> headless_game(std::uint64_t seed) {
    GameOptions options;
    options.temporary_data = true;
    options.seed = seed;
    options.screen = kScreen;
    std::string error;
    auto game = GameInstance::create(options, error);
    EXPECT_TRUE(game) << error;
    return game;
}

// A match whose result window is up, with the interstitial on its way up:
// the continue counter at 3, every load filled.
class ResultWindowAd : public ::testing::Test {
protected:
    void SetUp() override {
        game = headless_game(5);
        game->ads()->set_answer(AdAnswer::fill);
        game->start();
        frames(2);  // the menu initialises the service
        game->prefs().set_int(keys::kPlayInterstitial, 3);
        game->engine().load(SceneManager::kMatchScene);
        end_match();
    }
    // Plays a second of the match (the interstitial and the video load),
    // then ends it with kGrabs grabs for the player.
    void end_match() {
        frames(60);
        auto* director = game->active_scene()->find_component<InstantiatePlayer>();
        ASSERT_NE(director, nullptr);
        game->active_scene()->find_component<Win_Lose_Text>()->coinsTotalPlayers[0] = kGrabs;
        director->_statsWindow->set_active(true);
        frames(2);
        balance = game->prefs().get_int(keys::kCoinsTotal);
    }
    static constexpr std::int32_t kGrabs = 4;
    void frames(int n, std::vector<Touch> touches = {}) {
        for (int i = 0; i < n; ++i) {
            FrameInput input;
            input.touches = touches;
            game->step(input);
        }
    }
    // A tap: down in one frame, up in the next.
    void tap(Vec2 at) {
        frames(1, {{9, at, TouchPhase::began}});
        frames(1, {{9, at, TouchPhase::ended}});
    }
    Vec2 centre_of(const char* path) {
        const UiElement* e = game->engine().ui_layout().find(*game->active_scene()->find(path));
        EXPECT_NE(e, nullptr) << path;
        return e ? Vec2{0.5f * (e->box.x0 + e->box.x1), 0.5f * (e->box.y0 + e->box.y1)} : Vec2{};
    }
    bool ad_up() { return game->ads()->full_screen().has_value(); }
    int build_index() { return game->active_scene()->build_index(); }

    std::unique_ptr<GameInstance> game;
    std::int32_t balance = 0;
};

TEST_F(ResultWindowAd, TheInterstitialTakesEveryTouchUntilItsCloseButtonPaysOnce) {
    const Vec2 continue_at = centre_of("Results/ResultWindow/Continue");
    const Vec2 reward_at = centre_of("Results/ResultWindow/Reward");
    tap(continue_at);
    ASSERT_TRUE(ad_up()) << "the fourth continue shows the interstitial";
    EXPECT_EQ(game->prefs().get_int(keys::kPlayInterstitial), 1);

    // Under the ad the window's buttons are out of reach, by touch and by
    // a queued click alike; the close button is not there yet.
    tap(continue_at);
    tap(reward_at);
    game->engine().queue_click(*game->active_scene()->find("Results/ResultWindow/Continue")->get_component<Button>());
    tap(on_close());
    frames(3);
    EXPECT_TRUE(ad_up());
    EXPECT_EQ(build_index(), scenes::kMatch);
    EXPECT_EQ(game->prefs().get_int(keys::kCoinsTotal), balance);
    EXPECT_EQ(game->prefs().get_int(keys::kPlayInterstitial), 1) << "no press reached Continue";

    frames(180);  // its close button shows after 3 s
    ASSERT_TRUE(game->ads()->full_screen()->can_close);
    tap(on_close());
    EXPECT_FALSE(ad_up());
    frames(2);
    EXPECT_EQ(build_index(), scenes::kMenu);
    frames(3);
    EXPECT_EQ(game->prefs().get_int(keys::kCoinsTotal) - balance, kGrabs) << "paid once";
}

TEST_F(ResultWindowAd, TheVideoClosedEarlyPaysOnceAndWatchedToItsEndTwice) {
    tap(centre_of("Results/ResultWindow/Reward"));
    ASSERT_TRUE(ad_up());
    EXPECT_TRUE(game->ads()->full_screen()->can_close) << "a video can always be closed";
    frames(60);
    tap(on_close());  // early: no reward
    frames(2);
    EXPECT_EQ(build_index(), scenes::kMenu);
    EXPECT_EQ(game->prefs().get_int(keys::kCoinsTotal) - balance, kGrabs);

    // The next match, watched to the end.
    game->engine().load(SceneManager::kMatchScene);
    end_match();
    tap(centre_of("Results/ResultWindow/Reward"));
    ASSERT_TRUE(ad_up());
    frames(15 * 60 + 3);  // its length, the reward's report and the switch
    ASSERT_TRUE(game->ads()->full_screen()->rewarded);
    // The reward poll pays as soon as the reward is reported, the video
    // still up; the menu comes under it until it is closed.
    EXPECT_EQ(build_index(), scenes::kMenu);
    tap(on_close());
    EXPECT_FALSE(ad_up());
    frames(3);
    EXPECT_EQ(game->prefs().get_int(keys::kCoinsTotal) - balance, 2 * kGrabs);
}

TEST(AdsOnScreen, ASeededMatchPlaysTheSameWithAdsOnOrOff) {
    std::vector<std::string> lines[2];
    for (int ads = 0; ads < 2; ++ads) {
        auto game = headless_game(11);
        FirstRunArrays arrays;
        run_first_run(game->prefs(), arrays);
        game->prefs().set_int(keys::kEnableAds, ads);
        MatchPlayer player(*game, 1.0f / 60.0f, false);
        SimulationOptions options;
        options.seed = 11;
        for (std::int64_t m = 1; m <= 2; ++m)
            lines[ads].push_back(describe(player.play(plan_match(options, m)), false));
        if (ads == 1) {
            EXPECT_TRUE(game->ads()->local_settings().usable);
        }
    }
    EXPECT_EQ(lines[0], lines[1]);
}

TEST(AdsOnScreen, TheHouseAdsRepeatWithTheSeed) {
    auto shown = [](std::uint64_t seed) {
        auto game = headless_game(seed);
        game->ads()->set_answer(AdAnswer::fill);
        game->start();
        std::vector<std::string> pictures;
        for (int i = 0; i < 4; ++i) {
            FrameInput input;
            for (int f = 0; f < 40; ++f) game->step(input);  // past the load's latency
            for (const HouseAd& b : game->engine().ad_screen().banners)
                pictures.push_back(b.picture + ":" + b.headline);
            game->engine().load(SceneManager::kMenuScene);  // a new visit: new banners
        }
        return pictures;
    };
    const std::vector<std::string> first = shown(21);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, shown(21));
}

}  // namespace
}  // namespace ga
