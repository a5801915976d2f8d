// The result window and the payout: what the window shows, and what
// Continue and the rewarded path credit before returning to the menu.
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "game/match_display/button_manager.hpp"
#include "game/match_display/stats_window.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/ui.hpp"
#include "support/case_name.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

class ResultWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.prefs.set_int(std::string(keys::kCoinsTotal), 100);
        world.load_match();
        world.frames(1);  // the button manager takes the tally in its per-frame step
    }
    // Ends the match as the director would, with the player's grabs as given.
    void finish(std::int32_t grabs, bool won) {
        tally()[0] = grabs;
        world.director()._lastPlayerStanding = won;
        window().set_active(true);
        world.frames(2);  // start-up, then the fill
    }
    SharedArray<std::int32_t>& tally() {
        return world.engine->scene()->find_component<Win_Lose_Text>()->coinsTotalPlayers;
    }
    Object& window() { return *world.director()._statsWindow; }
    std::string text(const char* child) { return window().find_child(child)->get_component<Label>()->text; }
    bool shown(const char* child) { return window().find_child(child)->active_self(); }
    ButtonManager& buttons() { return *world.engine->scene()->find_component<ButtonManager>(); }
    std::int32_t balance() { return world.prefs.get_int(std::string(keys::kCoinsTotal), -1); }

    MatchWorld world{4};
};

TEST_F(ResultWindowTest, AWonMatchShowsTheNameGrabsStarsAndTheCrown) {
    finish(5, true);
    EXPECT_EQ(text("Name"), "Player");
    EXPECT_EQ(text("Grabs"), "5");
    EXPECT_EQ(text("Stars"), "105");
    EXPECT_TRUE(shown("King"));
    EXPECT_FALSE(shown("Sad"));
    EXPECT_EQ(balance(), 100) << "showing the window writes nothing";
}

TEST_F(ResultWindowTest, ALostMatchShowsTheSadPicture) {
    finish(2, false);
    EXPECT_EQ(text("Grabs"), "2");
    EXPECT_EQ(text("Stars"), "102");
    EXPECT_FALSE(shown("King"));
    EXPECT_TRUE(shown("Sad"));
}

TEST_F(ResultWindowTest, TheWindowIsFilledOnceAndAMissingNameShowsEmpty) {
    world.prefs.texts.erase(std::string(keys::kActivePlayerName));
    finish(1, true);
    EXPECT_EQ(text("Name"), "");
    tally()[0] = 9;
    world.frames(2);
    EXPECT_EQ(text("Grabs"), "1") << "never filled again";
}

struct PayoutCase {
    const char* name;
    std::int32_t grabs;
    bool reward;
    std::int32_t balance_after;
};

class PayoutTest : public ResultWindowTest, public ::testing::WithParamInterface<PayoutCase> {};

TEST_P(PayoutTest, CreditsTheTallyOnceOrTwiceAndReturnsToTheMenu) {
    const PayoutCase& c = GetParam();
    finish(c.grabs, true);
    Button* cont = buttons()._continueButton.get();
    ASSERT_NE(cont, nullptr);
    if (c.reward) buttons().WatchAdsBtn();
    else
        buttons().ContinueBtn();
    EXPECT_EQ(balance(), c.balance_after) << "in the store when the call returns";
    EXPECT_EQ(buttons()._playerWatchedAd, c.reward ? 2 : 1);
    EXPECT_FALSE(cont->interactable) << "both paths disable Continue";
    world.frames(1);
    EXPECT_EQ(world.engine->active_build_index(), 0);
}

const PayoutCase kPayouts[] = {
    {"ContinueFive", 5, false, 105},
    {"RewardFive", 5, true, 110},
    {"ContinueNone", 0, false, 100},
    {"RewardNone", 0, true, 100},
};

INSTANTIATE_TEST_SUITE_P(Result, PayoutTest, ::testing::ValuesIn(kPayouts), CaseName{});

TEST_F(ResultWindowTest, AClickedContinueButtonCannotPayASecondTime) {
    finish(3, true);
    Button* cont = buttons()._continueButton.get();
    world.engine->queue_click(*cont);
    world.engine->queue_click(*cont);  // a double click in one frame
    world.frames(1);
    EXPECT_EQ(balance(), 103);
}

// One payout per result window, and none outside it. Advertising reports
// call the payout whenever they come (a failed load during the match, two
// reports in one frame, a queued reward click after Continue); the first
// call in a shown window pays, every other call changes nothing at all.
struct GuardCase {
    const char* name;
    bool window_shown;
    const char* calls;  // in order: C for Continue, W for the rewarded path
    std::int32_t balance_after;
    std::int32_t factor;
};

class PayoutGuardTest : public ResultWindowTest, public ::testing::WithParamInterface<GuardCase> {};

TEST_P(PayoutGuardTest, PaysOnlyOnceAndOnlyWhileTheWindowShows) {
    const GuardCase& c = GetParam();
    if (c.window_shown) {
        finish(4, true);
    } else {
        tally()[0] = 4;  // a match under way, with grabs to pay
        world.frames(1);
    }
    for (const char* k = c.calls; *k; ++k) {
        if (*k == 'C') buttons().ContinueBtn();
        else
            buttons().WatchAdsBtn();
    }
    EXPECT_EQ(balance(), c.balance_after);
    EXPECT_EQ(buttons()._playerWatchedAd, c.factor);
    EXPECT_EQ(buttons()._continueButton->interactable, !c.window_shown);
    world.frames(1);
    EXPECT_EQ(world.engine->active_build_index(), c.window_shown ? 0 : 1) << "the menu only after a payout";
    if (!c.window_shown) {
        EXPECT_FALSE(window().active_self()) << "the match goes on";
    }
}

const GuardCase kGuards[] = {
    {"ContinueDuringTheMatch", false, "C", 100, 0}, {"RewardDuringTheMatch", false, "W", 100, 0},
    {"ContinueTwice", true, "CC", 104, 1},          {"ContinueThenReward", true, "CW", 104, 1},
    {"RewardThenContinue", true, "WC", 108, 2},     {"RewardTwice", true, "WW", 108, 2},
};
INSTANTIATE_TEST_SUITE_P(Result, PayoutGuardTest, ::testing::ValuesIn(kGuards), CaseName{});

// A balance near the top of the 32-bit range: the window, the running total
// and the payout stop at the largest value instead of turning negative.
TEST(StarSumsTest, StopAtTheThirtyTwoBitLimit) {
    constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
    MatchWorld world(4);
    world.prefs.set_int(std::string(keys::kCoinsTotal), kTop - 2);
    world.load_match();
    world.frames(1);
    Scene& scene = *world.engine->scene();
    detect_col(world.slot(0)).coinsPlayerWithCone[0] = 1.0f;  // a grab by the player
    world.frames(1);
    EXPECT_EQ(scene.find_component<Win_Lose_Text>()->_activePlayerCoins->text, std::to_string(kTop - 1));
    scene.find_component<Win_Lose_Text>()->coinsTotalPlayers[0] = 5;
    world.director()._statsWindow->set_active(true);
    world.frames(2);
    EXPECT_EQ(world.director()._statsWindow->find_child("Stars")->get_component<Label>()->text, std::to_string(kTop));
    scene.find_component<ButtonManager>()->WatchAdsBtn();
    EXPECT_EQ(world.prefs.get_int(std::string(keys::kCoinsTotal), 0), kTop);
}

TEST(PayoutBeforeTheFirstFrameTest, DoesNothingAtAll) {
    MatchWorld world(4);
    world.prefs.set_int(std::string(keys::kCoinsTotal), 50);
    world.engine->load("10 Play");
    world.engine->run_frame(1.0f / 60.0f);
    ButtonManager& b = *world.engine->scene()->find_component<ButtonManager>();
    // The switching frame already ran its per-frame step; put it back to
    // where an advertising report in the very first moments would find it.
    b.__coinsTotalPlayers = {};
    b.ContinueBtn();
    EXPECT_EQ(b._playerWatchedAd, 0);
    EXPECT_EQ(world.prefs.get_int(std::string(keys::kCoinsTotal), -1), 50);
    EXPECT_TRUE(b._continueButton->interactable);
    world.frames(1);
    EXPECT_EQ(world.engine->active_build_index(), 1) << "no scene was requested";
}

}  // namespace
}  // namespace ga::test
