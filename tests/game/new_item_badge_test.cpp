// The menu's labels and the new-item badges of both scenes.
#include <gtest/gtest.h>

#include <limits>

#include "game/match_display/win_lose_text.hpp"
#include "menu_world.hpp"

namespace ga::test {
namespace {

TEST(MenuTextTest, ShowsBalanceNameAndEveryPriceAgainstTheBalance) {
    MenuWorld w;
    w.balance(57);
    w.prefs.set_string(keys::kActivePlayerName, "Ann");
    w.open();
    MenuText& t = *w.engine->scene()->find_component<MenuText>();
    EXPECT_EQ(t._starsNo->text, "57");
    EXPECT_EQ(t._myPlayerNameTxt->text, "Ann");
    EXPECT_EQ(t._starsRequredPlayer.front()->text, "100 / 57");
    EXPECT_EQ(t._starsRequredPlayer.back()->text, "700 / 57");
    EXPECT_EQ(t._starsRequiredArena.front()->text, "10 / 57");
    EXPECT_EQ(t._starsRequiredTool.front()->text, "50 / 57");
    EXPECT_EQ(t._starsRequiredTool.back()->text, "600 / 57");
    w.balance(-3);
    // A wild stored name is shown as stored; the label cuts it when drawn.
    const std::string wild = std::string(100 * 1024, 'x') + "\n\xff\xfe" + "tail";
    w.prefs.set_string(keys::kActivePlayerName, wild);
    w.frames(1);
    EXPECT_EQ(t._starsNo->text, "-3");
    EXPECT_EQ(t._starsRequiredArena.front()->text, "10 / -3");
    EXPECT_EQ(t._myPlayerNameTxt->text, wild);
}

// The menu scene's badges, one per family, by the stored flag.
struct MenuBadgeCase {
    const char* name;
    std::int32_t flag;
    std::int32_t balance;
    bool shown[3];  // characters, arenas, grab tools, after the first frame
};

const MenuBadgeCase kMenuBadgeCases[] = {
    {"arena_one_affordable", 1, 10, {false, true, false}},
    {"every_family", 1, 100, {true, true, true}},
    {"nothing_affordable", 1, 9, {false, false, false}},
    {"flag_off_hides_all", 0, 100, {false, false, false}},
    // Start-up shows what is affordable whatever the flag; 7 neither shows
    // nor hides afterwards.
    {"flag_seven_keeps_the_start_up_badges", 7, 10, {false, true, false}},
};

class MenuBadgeTest : public ::testing::TestWithParam<MenuBadgeCase> {};

TEST_P(MenuBadgeTest, ShowsAFamilysBadgeWhileOneOfItsItemsIsAffordable) {
    const MenuBadgeCase& c = GetParam();
    MenuWorld w;
    w.prefs.set_int(keys::kEnableNewImage, c.flag);
    w.balance(c.balance);
    w.open();
    const char* badges[] = {"Canvas/PlayerTab/New", "Canvas/ArenaTab/New", "Canvas/ToolTab/New"};
    for (int f = 0; f < 3; ++f) EXPECT_EQ(w.shown(badges[f]), c.shown[f]) << badges[f];
    w.mb().ToolMenu();  // any toggle clears the flag
    w.frames(1);
    for (const char* b : badges) EXPECT_FALSE(w.shown(b)) << b;
}

INSTANTIATE_TEST_SUITE_P(Menu, MenuBadgeTest, ::testing::ValuesIn(kMenuBadgeCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The match scene's single badge.
class MatchBadgeTest : public ::testing::Test {
protected:
    void start(float dt) {
        dt_ = dt;
        w.engine->load("10 Play");
        frame();  // the frame that switches, the badge's first
    }
    void frame() {
        w.frames(1, dt_);
        ++frames_run;
    }
    bool shown() { return w.shown("Canvas/NewItem"); }
    std::int32_t& tally() { return w.engine->scene()->find_component<Win_Lose_Text>()->coinsTotalPlayers[0]; }
    EnableUnlockItemsText& badge() { return *w.engine->scene()->find_component<EnableUnlockItemsText>(); }

    MenuWorld w;
    float dt_ = 1.0f / 60.0f;
    int frames_run = 0;
};

TEST_F(MatchBadgeTest, WithTheFlagSetShowsFromTheFirstFrameUntilTheTimerRunsOut) {
    for (float dt : {1.0f / 60.0f, 1.0f / 30.0f}) {
        SCOPED_TRACE(dt);
        w.prefs.set_int(keys::kEnableNewImage, 1);
        w.balance(0);
        frames_run = 0;
        start(dt);
        EXPECT_TRUE(shown());
        // The frame that hides it is the first whose single-precision
        // countdown from 14 reaches 0, which need not be frame 14 / dt.
        float left = EnableUnlockItemsText::kBadgeSeconds;
        int hiding = 0;
        while (left > 0.0f) {
            left -= dt;
            ++hiding;
        }
        while (frames_run < hiding - 1) {
            frame();
            ASSERT_TRUE(shown()) << "frame " << frames_run;
        }
        frame();
        EXPECT_FALSE(shown()) << "frame " << frames_run;
        EXPECT_EQ(badge().timeForNewImageOn, left);
        frame();
        EXPECT_FALSE(shown()) << "hidden for the rest of the match";
    }
}

TEST_F(MatchBadgeTest, StarsWonReachingAnArenasPriceShowTheBadgeAndSetTheFlag) {
    w.prefs.set_int(keys::kEnableNewImage, 0);
    w.balance(0);
    start(1.0f / 60.0f);
    tally() = 9;
    frame();
    EXPECT_FALSE(shown());
    EXPECT_EQ(w.stored(keys::kEnableNewImage), 0);
    tally() = 10;  // arena 1's price
    frame();
    EXPECT_TRUE(shown());
    EXPECT_EQ(w.stored(keys::kEnableNewImage), 1);
}

TEST_F(MatchBadgeTest, StarsWonAfterFourteenSecondsSetTheFlagButShowNothing) {
    w.prefs.set_int(keys::kEnableNewImage, 0);
    w.balance(0);
    start(1.0f / 30.0f);
    while (badge().timeForNewImageOn > 0.0f) frame();
    tally() = 10;
    frame();
    EXPECT_FALSE(shown());
    EXPECT_EQ(w.stored(keys::kEnableNewImage), 1);
}

TEST_F(MatchBadgeTest, AnAffordableGrabToolAloneNeedsTheFlag) {
    std::vector<std::int32_t> all(20, 1);
    write_int_array(w.prefs, keys::kActivePrefabPlayers, all);
    write_int_array(w.prefs, keys::kActivePrefabArenas, all);
    w.prefs.set_int(keys::kEnableNewImage, 0);
    w.balance(600);  // every tool, and no character or arena left to buy
    start(1.0f / 60.0f);
    frame();
    EXPECT_FALSE(shown());
    EXPECT_EQ(w.stored(keys::kEnableNewImage), 0);
}

TEST_F(MatchBadgeTest, BalancePlusStarsWonStopsAtTheLargestBalance) {
    w.prefs.set_int(keys::kEnableNewImage, 0);
    w.balance(std::numeric_limits<std::int32_t>::max());
    start(1.0f / 60.0f);
    tally() = 5;  // a wrapped sum would be negative and afford nothing
    frame();
    EXPECT_TRUE(shown());
    EXPECT_EQ(w.stored(keys::kEnableNewImage), 1);
}

}  // namespace
}  // namespace ga::test
