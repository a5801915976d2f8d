// The director's per-frame step: counting by kind, the end of the match won
// or lost, the switch to the any-kind phase, and the wander timer.
#include <gtest/gtest.h>

#include <array>

#include "support/case_name.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

// Drives the director step by step, mostly through whole frames, after setting kinds, switching
// characters off or planting a timer value. A step counts the active bots of the player's kind,
// and from that count and the state of the characters come the result window, the any-kind phase
// and the sound requests. The wander cases use the same step but compare the agents' destinations
// before and after. State that a case overwrites on purpose, such as a sound request, shows
// whether a later step writes it again.
class DirectorStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        sound_off(w);
        w.load_match();
        park_still(w);  // no wandering unless a case asks for it
    }
    InstantiatePlayer& d() { return w.director(); }
    ManageAudio& sound() { return audio(w); }
    bool window() { return d()._statsWindow->active_self(); }
    bool attack_shown() { return d().attack->active_self(); }
    // bots[0] goes to slot 1, as slot 0 is the player.
    void kinds(int player, std::array<int, 5> bots) {
        set_kind(w, 0, player);
        for (std::size_t s = 1; s < 6; ++s) set_kind(w, s, bots[s - 1]);
    }
    // Only the character's switch is changed and no absorb sequence is started; the director
    // learns of it in its next step.
    void absorb(std::size_t s) { w.slot(s).set_active(false); }

    MatchWorld w{3};
};

struct CountCase {
    const char* name;
    int player_kind;
    std::array<int, 5> bot_kinds;
    std::array<bool, 6> active;
    int same_kind_bots;
    bool window;
    bool any_kind_phase;
    bool last_standing;
};

class DirectorCountTest : public DirectorStepTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(DirectorCountTest, CountsBotsOfThePlayersKindAndActsOnTheCount) {
    const CountCase& c = GetParam();
    kinds(c.player_kind, c.bot_kinds);
    for (std::size_t s = 0; s < 6; ++s) w.slot(s).set_active(c.active[s]);
    w.frames(1);
    EXPECT_EQ(d().countActivePlayers, c.same_kind_bots);
    EXPECT_EQ(window(), c.window);
    EXPECT_EQ(d().noMoreSimilarPlayers, c.any_kind_phase);
    EXPECT_EQ(attack_shown(), c.any_kind_phase);
    EXPECT_EQ(d()._lastPlayerStanding, c.last_standing);
}

// A count of zero does not settle the outcome by itself. With the player gone it is 0 although
// five bots of kind 3 remain, and the phase stays off; with all bots gone the phase starts and the
// match is won in the same step.
const CountCase kCountCases[] = {
    // Slot 1 (kind 3) absorbed; slots 2 and 3 of the player's kind 3, slots 4 and 5 of kind 5.
    {"TwoOfFourLeftAreOfThePlayersKind",
     3,
     {3, 3, 3, 5, 5},
     {true, false, true, true, true, true},
     2,
     false,
     false,
     false},
    {"OnlyOtherKindsLeft", 3, {3, 5, 5, 7, 7}, {true, false, true, true, true, true}, 0, false, true, false},
    {"PlayerGoneCountsNothing", 3, {3, 3, 3, 3, 3}, {false, true, true, true, true, true}, 0, true, false, false},
    {"AllBotsGone", 3, {3, 3, 5, 5, 5}, {true, false, false, false, false, false}, 0, true, true, true},
    {"NobodyAbsorbed", 2, {2, 4, 4, 2, 2}, {true, true, true, true, true, true}, 3, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(Director, DirectorCountTest, ::testing::ValuesIn(kCountCases), CaseName{});

TEST_F(DirectorStepTest, KindsAreToldApartByTheirTagsNotTheirKindNumbers) {
    kinds(3, {5, 5, 5, 5, 5});
    // Everyone now has kind number 3, while the tags still set the bots apart from the player.
    // Counting by number would give 5, by tag it gives 0.
    for (std::size_t s = 0; s < 6; ++s) d().plPrefabNo[s] = 3.0f;
    w.frames(1);
    EXPECT_EQ(d().countActivePlayers, 0);
    EXPECT_TRUE(d().noMoreSimilarPlayers);
}

TEST_F(DirectorStepTest, LastBotOfThePlayersKindStartsTheAnyKindPhaseOnce) {
    kinds(1, {1, 4, 4, 6, 6});
    sound()._similarPlayer = 1;  // as if the match music had been asked for
    sound()._anyPlayer = 0;
    w.frames(5);
    ASSERT_FALSE(d().noMoreSimilarPlayers);
    ASSERT_FALSE(attack_shown());

    absorb(1);
    w.frames(1);
    EXPECT_TRUE(d().noMoreSimilarPlayers);
    EXPECT_TRUE(attack_shown());
    EXPECT_EQ(sound()._similarPlayer, 0);
    EXPECT_EQ(sound()._anyPlayer, 1);
    EXPECT_FALSE(window()) << "four bots are left";

    sound()._similarPlayer = 5;  // served; a second raise would overwrite these
    sound()._anyPlayer = 5;
    w.frames(30);
    EXPECT_EQ(sound()._similarPlayer, 5);
    EXPECT_EQ(sound()._anyPlayer, 5);
    EXPECT_TRUE(attack_shown());
    EXPECT_TRUE(d().noMoreSimilarPlayers);

    // Entering the phase again finds the indicator up: no second request.
    d().noMoreSimilarPlayers = false;
    w.frames(1);
    EXPECT_TRUE(d().noMoreSimilarPlayers);
    EXPECT_EQ(sound()._similarPlayer, 5);
    EXPECT_EQ(sound()._anyPlayer, 5);
}

// The request for the lost match is tied to the window coming up: it is raised to 1 when the
// window first shows, stays at the planted 0 while the window is up, and returns to 1 once the
// window has been hidden by hand and is shown again.
TEST_F(DirectorStepTest, PlayerAbsorbedShowsTheWindowNextStepAndEndsTheAnyKindPhaseForGood) {
    kinds(1, {1, 4, 4, 6, 6});
    absorb(1);
    w.frames(1);
    ASSERT_TRUE(d().noMoreSimilarPlayers);

    absorb(0);
    EXPECT_FALSE(window()) << "nothing happens before the director's next step";
    w.frames(1);
    EXPECT_TRUE(window());
    EXPECT_EQ(sound()._myPlayerKilled, 1);
    EXPECT_EQ(sound()._myPlayerWon, 0);
    EXPECT_FALSE(d()._lastPlayerStanding);
    EXPECT_FALSE(d().noMoreSimilarPlayers);

    d().noMoreSimilarPlayers = true;
    sound()._myPlayerKilled = 0;
    w.frames(1);
    EXPECT_FALSE(d().noMoreSimilarPlayers) << "forced back in every later step";
    EXPECT_EQ(sound()._myPlayerKilled, 0) << "the window was already up";

    d()._statsWindow->set_active(false);
    w.frames(1);
    EXPECT_TRUE(window()) << "shown again whenever it is found hidden";
    EXPECT_EQ(sound()._myPlayerKilled, 1);
    EXPECT_FALSE(d()._lastPlayerStanding);
}

TEST_F(DirectorStepTest, AllBotsGoneWinsOnceAndNeverAgain) {
    kinds(0, {0, 0, 2, 2, 2});
    // Slots 1 to 4 go, both bots of the player's kind among them, so the match must not end merely
    // because no target of that kind is left.
    for (std::size_t s = 1; s < 5; ++s) absorb(s);
    w.frames(3);
    ASSERT_FALSE(window()) << "slot 5 is still in the match";

    absorb(5);
    w.frames(1);
    EXPECT_TRUE(window());
    EXPECT_TRUE(d()._lastPlayerStanding);
    EXPECT_EQ(sound()._myPlayerWon, 1);
    EXPECT_EQ(sound()._myPlayerKilled, 0);

    // Unlike after a loss, showing the window a second time raises no new request; 20 frames leave
    // the planted 0 alone.
    sound()._myPlayerWon = 0;
    d()._statsWindow->set_active(false);
    w.frames(20);
    EXPECT_TRUE(window());
    EXPECT_TRUE(d()._lastPlayerStanding);
    EXPECT_EQ(sound()._myPlayerWon, 0) << "the win is asked for once per match";
    EXPECT_EQ(sound()._myPlayerKilled, 0);
}

TEST_F(DirectorStepTest, TheZonesSeeTheNewPhaseInTheStepThatStartsIt) {
    kinds(0, {0, 1, 1, 1, 1});
    // 0.9 apart is within reach, so only the kinds keep the two zones shut until slot 1 is
    // absorbed. The phase has to be switched before the zones are worked out, or they would open
    // one frame late.
    w.slot(2).set_position(w.slot(0).position() + Vec3{0.9f, 0.0f, 0.0f});
    w.frames(1);
    ASSERT_FALSE(grab_zone(w.slot(0)).active_self()) << "another kind is no target yet";
    absorb(1);
    w.frames(1);
    ASSERT_TRUE(d().noMoreSimilarPlayers);
    EXPECT_TRUE(grab_zone(w.slot(0)).active_self());
    EXPECT_TRUE(grab_zone(w.slot(2)).active_self());
}

// ---- wandering ----

class WanderTest : public ::testing::Test {
protected:
    void SetUp() override {
        sound_off(w);
        w.load_match();
        park_apart(w);
        w.frames(1);  // the crowd takes the parked places
    }
    InstantiatePlayer& d() { return w.director(); }
    // nav starts with slot 1 and has no entry for the player in front, so s must be 1 to 5.
    NavMeshAgent& agent(std::size_t s) { return *d().nav[s - 1]; }
    // Entry 0 stays at zero, which keeps the indices equal to the slots.
    std::array<Vec3, 6> destinations() {
        std::array<Vec3, 6> out{};
        for (std::size_t s = 1; s < 6; ++s) out[s] = agent(s).destination();
        return out;
    }
    MatchWorld w{4};
};

struct WanderCase {
    const char* name;
    float timer;
    float dt;
    bool wanders;
};

class WanderTimerTest : public WanderTest, public ::testing::WithParamInterface<WanderCase> {};

TEST_P(WanderTimerTest, IdleBotsWanderOnceTheTimerPassesThreeAndAHalfSeconds) {
    const WanderCase& c = GetParam();
    w.slot(3).set_active(false);
    const std::array<Vec3, 6> before = destinations();
    // Planted just below the limit so that a single frame of dt decides the case; the second row
    // reaches about 3.55.
    d().timerMoveRandom = c.timer;
    w.engine->run_frame(c.dt);
    const std::array<Vec3, 6> after = destinations();
    if (!c.wanders) {
        // An exact comparison holds because the step adds dt once to the planted value, the same
        // single-precision sum as here.
        EXPECT_EQ(d().timerMoveRandom, c.timer + c.dt);
        for (std::size_t s = 1; s < 6; ++s) EXPECT_EQ(after[s], before[s]) << "slot " << s;
        return;
    }
    EXPECT_EQ(d().timerMoveRandom, 0.0f);
    EXPECT_EQ(after[3], before[3]) << "an absorbed bot gets no target";
    const Vec3 home = d().object().position();
    for (std::size_t s : {1u, 2u, 4u, 5u}) {
        SCOPED_TRACE(s);
        EXPECT_NE(after[s], before[s]);
        EXPECT_LE(distance(after[s], home), 28.0f) << "within 14 of a point within 14 of the director";
        for (std::size_t o : {1u, 2u, 4u, 5u}) {
            if (o == s) continue;
            EXPECT_NE(after[s], after[o]) << "every bot draws its own target";
        }
    }
}

// 3.4 + 0.1 lands exactly on 3.5 in single precision, so the first row
// tests the strict comparison.
static_assert(3.4f + 0.1f == 3.5f);
const WanderCase kWanderCases[] = {
    {"ExactlyThreeAndAHalfWaits", 3.4f, 0.1f, false},
    {"PastThreeAndAHalfWanders", 3.45f, 0.1f, true},
};

INSTANTIATE_TEST_SUITE_P(Director, WanderTimerTest, ::testing::ValuesIn(kWanderCases), CaseName{});

TEST(WanderStartTest, BotsStandStillUntilMoreThanThreeSecondsHavePassed) {
    // Eighths of a second add up exactly: the timer starts at 0.5 and the
    // frame that switches to the match is the first to count.
    constexpr float kDt = 0.125f;
    MatchWorld w(4);
    // Loaded through the engine so that the frame below, which starts the match, has the chosen
    // length and the timer sees no other step than kDt.
    w.engine->load("10 Play");
    w.engine->run_frame(kDt);
    InstantiatePlayer& d = w.director();
    std::array<Vec3, 6> before{};
    for (std::size_t s = 1; s < 6; ++s) before[s] = d.nav[s - 1]->destination();
    // The frame already run counts as the first. The timer then reads 0.5 + 24 x 0.125 = 3.5 after
    // frame 24 and 3.625 in frame 25, the first value above the limit.
    int frame = 1;
    auto any_sent = [&] {
        for (std::size_t s = 1; s < 6; ++s)
            if (!(d.nav[s - 1]->destination() == before[s])) return true;
        return false;
    };
    while (!any_sent() && frame < 100) {
        w.engine->run_frame(kDt);
        ++frame;
    }
    EXPECT_EQ(frame, 25) << "24 frames make 3.5 s on the timer, which is not yet more than 3.5";
    EXPECT_EQ(d.timerMoveRandom, 0.0f);
}

TEST_F(WanderTest, WithEveryBotGoneTheTimerKeepsGrowing) {
    for (std::size_t s = 1; s < 6; ++s) w.slot(s).set_active(false);
    const std::array<Vec3, 6> before = destinations();
    d().timerMoveRandom = 3.6f;
    // Summed frame by frame in single precision like the director's timer, since adding ten deltas
    // at once could round differently.
    float expected = 3.6f;
    for (int i = 0; i < 10; ++i) {
        w.frames(1);
        expected += w.engine->time().delta;
    }
    EXPECT_EQ(d().timerMoveRandom, expected);
    const std::array<Vec3, 6> after = destinations();
    for (std::size_t s = 1; s < 6; ++s) EXPECT_EQ(after[s], before[s]) << "slot " << s;
}

TEST_F(WanderTest, BotsStillWaitingForAPathAreNotSentAgain) {
    // The crowd plans paths after the per-frame steps, so right after a
    // request every agent is still waiting for its path.
    std::array<Vec3, 6> asked{};
    for (std::size_t s = 1; s < 6; ++s) {
        asked[s] = w.slot(s).position() + Vec3{0.5f, 0.0f, 0.0f};
        agent(s).set_destination(asked[s]);
        ASSERT_TRUE(agent(s).path_pending()) << "slot " << s;
    }
    d().timerMoveRandom = 3.6f;
    // Called directly rather than through a frame, so the crowd gets no chance to plan the paths
    // before the checks.
    d().on_frame();
    // No new frame has begun, so the step adds the delta of the last one again.
    EXPECT_EQ(d().timerMoveRandom, 3.6f + w.engine->time().delta);
    for (std::size_t s = 1; s < 6; ++s) EXPECT_EQ(agent(s).destination(), asked[s]) << "slot " << s;

    // One bot whose path is planned is enough to wander and reset the timer.
    w.frames(1);
    ASSERT_FALSE(agent(2).path_pending());
    // The frame above planned the paths; asking again puts these four back to waiting and leaves
    // slot 2 as the only idle bot.
    for (std::size_t s : {1u, 3u, 4u, 5u}) agent(s).set_destination(asked[s]);
    d().timerMoveRandom = 3.6f;
    d().on_frame();
    EXPECT_EQ(d().timerMoveRandom, 0.0f);
    EXPECT_NE(agent(2).destination(), asked[2]);
    for (std::size_t s : {1u, 3u, 4u, 5u}) EXPECT_EQ(agent(s).destination(), asked[s]) << "slot " << s;
}

}  // namespace
}  // namespace ga::test
