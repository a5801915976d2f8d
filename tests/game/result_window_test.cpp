// The result window and the payout: what the window shows, and what
// Continue and the rewarded path credit before returning to the menu.
#include <gtest/gtest.h>

#include "game/match_display/button_manager.hpp"
#include "game/match_display/stats_window.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/ui.hpp"
#include "support/case_name.hpp"
#include "support/match_world.hpp"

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
    SharedArray<std::int32_t>& tally() { return world.engine->scene()->find_component<Win_Lose_Text>()->coinsTotalPlayers; }
    Object& window() { return *world.director()._statsWindow; }
    std::string text(const char* child) {
        return window().find_child(child)->get_component<Label>()->text;
    }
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
    else buttons().ContinueBtn();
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
