// The help panel: up for 15 seconds from the start with the player's face
// twice, then "Grab ANY player!" with a bot of another kind once the
// attack indicator shows, once per match. Every case runs at 60 and at 30
// frames a second: the panel keeps seconds, not frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/match_display/in_game_help.hpp"
#include "game/match_display/in_game_text.hpp"
#include "platform/ui.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

constexpr const char* kOpeningText = "Grab your own kind!";

class HelpPromptTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        dt = 1.0f / static_cast<float>(GetParam());
        sound_off(w);
        start_one_kind_match(w, 2, dt);
        for (std::size_t s = 0; s < slots::kRosterSize; ++s) hold_still(w.slot(s));
        park_apart(w);
        opening_face = names().PodiumPlayerImage[0]->sprite;
        // Every slot a face of its own, so the panel tells which one it copied.
        for (std::size_t s = 0; s < slots::kRosterSize; ++s)
            names().PodiumPlayerImage[s]->sprite = names().spritePlayers[10 + s];
    }
    InGameHelp& help() { return *w.engine->scene()->find_component<InGameHelp>(); }
    InGameText& names() { return *w.engine->scene()->find_component<InGameText>(); }
    const Sprite* podium_face(std::size_t s) { return names().PodiumPlayerImage[s]->sprite; }
    bool shown() { return help()._inGameHelp->active_self(); }
    const Sprite* my_face() { return help()._myPlayerImg->sprite; }
    const Sprite* other_face() { return help()._otherPlayerImg->sprite; }
    std::string text() { return help()._helpTxt->text; }

    // Runs frames until `seconds` have passed since the match's first frame.
    void run_to(double seconds) {
        const auto target = static_cast<long>(std::lround(seconds / dt));
        while (frame < target) {
            w.frames(1, dt);
            ++frame;
        }
    }
    // The any-kind phase: only bots 2 and 4 left, both of another kind.
    void only_bots_two_and_four_of_another_kind() {
        for (std::size_t s : {1u, 3u, 5u}) w.slot(s).set_active(false);
        set_kind(w, 2, 7);
        set_kind(w, 4, 7);
    }

    MatchWorld w{2};
    const Sprite* opening_face = nullptr;  // the player's, by kind, as the match began
    float dt = 0;
    long frame = 0;
};

TEST_P(HelpPromptTest, TheOpeningShowsThePlayersFaceTwiceAndHidesAtFifteenSeconds) {
    EXPECT_TRUE(shown());
    EXPECT_EQ(opening_face, names().spritePlayers[2]);
    EXPECT_EQ(my_face(), opening_face);
    EXPECT_EQ(other_face(), opening_face);
    EXPECT_EQ(text(), kOpeningText);
    run_to(14.9);
    EXPECT_TRUE(shown());
    run_to(15.1);
    EXPECT_FALSE(shown());
    run_to(30);
    EXPECT_FALSE(shown()) << "one-kind bots never end the same-kind phase";
    EXPECT_EQ(help()._findNextOtherPlayer, 0);
}

TEST_P(HelpPromptTest, APromptAtTwentySecondsShowsTheLastQualifyingBotForFifteenSecondsOnce) {
    run_to(20);
    only_bots_two_and_four_of_another_kind();
    run_to(20.1);
    ASSERT_TRUE(w.director().attack->active_self());
    EXPECT_TRUE(shown());
    EXPECT_EQ(help()._findNextOtherPlayer, 1);
    EXPECT_EQ(text(), InGameHelp::kAnyKindText);
    EXPECT_EQ(my_face(), podium_face(0));
    EXPECT_EQ(other_face(), podium_face(4)) << "bot 2 qualified too; the last one's face stays";
    run_to(34.9);
    EXPECT_TRUE(shown());
    run_to(35.2);
    EXPECT_FALSE(shown());
    run_to(60);
    EXPECT_FALSE(shown()) << "the prompt is given once, though bots 2 and 4 still qualify";
}

TEST_P(HelpPromptTest, APromptAtTenSecondsReplacesTheOpeningButHidesWithItAtFifteen) {
    run_to(10);
    only_bots_two_and_four_of_another_kind();
    run_to(10.1);
    EXPECT_TRUE(shown());
    EXPECT_EQ(text(), InGameHelp::kAnyKindText);
    EXPECT_EQ(other_face(), podium_face(4));
    run_to(14.9);
    EXPECT_TRUE(shown());
    run_to(15.1);
    EXPECT_FALSE(shown()) << "the opening's wait ends first and sequences never cancel";
    run_to(25.2);
    EXPECT_FALSE(shown()) << "the prompt's own end finds the panel hidden already";
    EXPECT_EQ(help()._findNextOtherPlayer, 1);
}

TEST_P(HelpPromptTest, NoPromptWhileThePlayersCharacterIsOff) {
    run_to(20);
    only_bots_two_and_four_of_another_kind();
    w.slot(0).set_active(false);
    w.director().attack->set_active(true);  // shown all the same
    run_to(40);
    EXPECT_FALSE(shown());
    EXPECT_EQ(help()._findNextOtherPlayer, 0);
    EXPECT_EQ(text(), kOpeningText);
}

// Hiding the panel must not end the sequences that hide and show it: the
// component sits outside the panel, on an object nothing switches off.
TEST_P(HelpPromptTest, LivesOutsideThePanelItHides) {
    EXPECT_FALSE(help().object().is_self_or_descendant_of(*help()._inGameHelp));
    run_to(16);
    ASSERT_FALSE(shown());
    EXPECT_TRUE(help().object().active_in_hierarchy());
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, HelpPromptTest, ::testing::Values(60, 30),
                         [](const auto& p) { return "At" + std::to_string(p.param) + "Fps"; });

}  // namespace
}  // namespace ga::test
