// Whole matches, headless on the real game: won by absorbing every bot,
// lost by being absorbed, and two characters walking into each other's
// open zones through the collision world.
#include <gtest/gtest.h>

#include "platform/ui.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

class WholeMatchTest : public ::testing::Test {
protected:
    // The player of kind 0 and, by the one-third rule, slot 1 too; the
    // only character owned is kind 1, so slots 2 to 5 are all of kind 1.
    void SetUp() override {
        sound_off(w);
        w.prefs.set_int(std::string(keys::kCoinsTotal), 40);
        std::vector<std::int32_t> owned(20, 0);
        owned[1] = 1;
        write_int_array(w.prefs, keys::kActivePrefabPlayers, owned);
        w.load_match();
        ASSERT_EQ(d().plPrefabNo[1], 0.0f);
        for (std::size_t s = 2; s < 6; ++s) ASSERT_EQ(d().plPrefabNo[s], 1.0f);
    }
    InstantiatePlayer& d() { return w.director(); }
    bool window() { return d()._statsWindow->active_self(); }
    // Brings `target` beside `grabber`, hands the grabber's zone a collider
    // of it and runs frames until it is switched off; the frame after that,
    // the tally has counted the grab.
    void absorb(std::size_t grabber, std::size_t target) {
        Object& g = w.slot(grabber);
        Object& t = w.slot(target);
        t.set_position(g.position() + Vec3{0.9f, 0.0f, 0.0f});
        w.frames(1);
        ASSERT_TRUE(grab_zone(g).active_self());
        detect_col(g).on_trigger_enter(body_collider(t));
        for (int f = 0; f < 60 && t.active_self(); ++f) w.frames(1);
        ASSERT_FALSE(t.active_self()) << "slot " << target << " was not absorbed";
        EXPECT_FALSE(window()) << "the director sees the switch-off in its next step";
        w.frames(1);
    }
    int grabs(std::size_t s) { return tally(w).coinsTotalPlayers[s]; }
    const std::string& label() { return tally(w)._activePlayerCoins->text; }

    MatchWorld w{12};
};

TEST_F(WholeMatchTest, ThePlayerWinsByAbsorbingEveryBot) {
    park_apart(w);
    for (std::size_t s = 0; s < 6; ++s) hold_still(w.slot(s));
    w.frames(10);
    ASSERT_FALSE(d().noMoreSimilarPlayers);
    ASSERT_FALSE(d().attack->active_self());

    absorb(0, 1);
    EXPECT_TRUE(d().noMoreSimilarPlayers) << "no bot of the player's kind is left";
    EXPECT_TRUE(d().attack->active_self());
    EXPECT_EQ(audio(w)._anyPlayer, 1);
    EXPECT_EQ(grabs(0), 1);
    EXPECT_EQ(label(), "41");
    EXPECT_TRUE(w.slot(0).find_child("king")->active_self());

    for (std::size_t s = 2; s < 5; ++s) {
        absorb(0, s);
        EXPECT_FALSE(window());
        EXPECT_EQ(grabs(0), static_cast<int>(s));
    }
    absorb(0, 5);
    EXPECT_TRUE(window());
    EXPECT_TRUE(d()._lastPlayerStanding);
    EXPECT_EQ(audio(w)._myPlayerWon, 1);
    EXPECT_EQ(audio(w)._myPlayerKilled, 0);
    EXPECT_EQ(grabs(0), 5);
    EXPECT_EQ(label(), "45");
    for (std::size_t s = 1; s < 6; ++s) EXPECT_EQ(grabs(s), 0) << s;

    audio(w)._myPlayerWon = 0;
    w.frames(120);
    EXPECT_TRUE(window());
    EXPECT_EQ(audio(w)._myPlayerWon, 0);
    EXPECT_TRUE(w.slot(0).active_self());
    EXPECT_EQ(w.prefs.get_int(keys::kCoinsTotal, 0), 40) << "crediting the stars is the payout's job";
}

TEST_F(WholeMatchTest, ThePlayerAbsorbedLosesTheMatch) {
    park_apart(w);
    for (std::size_t s = 0; s < 6; ++s) hold_still(w.slot(s));
    w.frames(10);
    absorb(1, 0);
    EXPECT_TRUE(window());
    EXPECT_EQ(audio(w)._myPlayerKilled, 1);
    EXPECT_EQ(audio(w)._myPlayerWon, 0);
    EXPECT_FALSE(d()._lastPlayerStanding);
    EXPECT_FALSE(d().noMoreSimilarPlayers);
    EXPECT_EQ(grabs(1), 1);
    EXPECT_EQ(grabs(0), 0);
    EXPECT_EQ(label(), "40");
    EXPECT_TRUE(w.slot(1).find_child("king")->active_self());

    // The match goes on under the window: the phase stays the same-kind one.
    w.frames(120);
    EXPECT_TRUE(window());
    EXPECT_FALSE(d().noMoreSimilarPlayers);
    EXPECT_FALSE(d()._lastPlayerStanding);
    EXPECT_FALSE(w.slot(0).active_self());
}

TEST_F(WholeMatchTest, TwoCharactersInEachOthersZonesEndWithOneAbsorbed) {
    park_apart(w);
    for (std::size_t s : {0u, 1u, 4u, 5u}) hold_still(w.slot(s));
    d().timerMoveRandom = -1.0e6f;
    // Two kind-1 bots side by side: each body reaches into the other's zone.
    Object& a = w.slot(2);
    Object& b = w.slot(3);
    b.set_position(a.position() + Vec3{0.5f, 0.0f, 0.0f});
    int frames = 0;
    while (a.active_self() && b.active_self() && frames < 120) {
        w.frames(1);
        ++frames;
    }
    ASSERT_NE(a.active_self(), b.active_self()) << "one of the two is absorbed, after " << frames << " frames";
    w.frames(60);
    EXPECT_NE(a.active_self(), b.active_self()) << "and the other stays";
    EXPECT_EQ(grabs(2) + grabs(3), 1);
    EXPECT_EQ(grabs(a.active_self() ? 2 : 3), 1) << "the grab is the survivor's";
}

}  // namespace
}  // namespace ga::test
