// The grab tally: grab-completed flags polled once per frame, counts and
// crowns with ties and absorbed leaders, the star pop-ups, and the player's
// running star label.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/ui.hpp"
#include "support/case_name.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

// Raises the per-slot grab flags by hand, runs frames and reads back what the tally made of them:
// counts, crowns, stars and the player's label. A flag travels one way, from the zone component
// through the next poll, which clears it, into the count, and the crowns follow from comparing the
// counts. The star balance is read from the preferences store and has to be written before the
// match loads to appear in the opening label. Characters are parked so that no unplanned grab adds
// to the numbers.
class GrabTallyTest : public ::testing::Test {
protected:
    void SetUp() override {
        sound_off(w);
        w.prefs.set_int(std::string(keys::kCoinsTotal), 40);
        w.load_match();
        park_still(w);
    }
    // Each character's zone component has an array indexed by slot, and a grabber uses the entry
    // of its own slot in its own component. The reference lets a case both raise the flag and see
    // it cleared.
    float& flag(std::size_t s) { return detect_col(w.slot(s)).coinsPlayerWithCone[s]; }
    void grab(std::size_t s) { flag(s) = 1.0f; }
    bool star(std::size_t s) { return w.slot(s).find_child(character::kStar)->active_self(); }
    bool crown(std::size_t s) { return w.slot(s).find_child(character::kCrown)->active_self(); }
    const std::string& label() { return tally(w)._activePlayerCoins->text; }
    std::array<int, 6> counts() {
        std::array<int, 6> out{};
        for (std::size_t s = 0; s < 6; ++s) out[s] = tally(w).coinsTotalPlayers[s];
        return out;
    }
    std::array<bool, 6> crowns() {
        std::array<bool, 6> out{};
        for (std::size_t s = 0; s < 6; ++s) out[s] = crown(s);
        return out;
    }
    void set_balance(int stars) { w.prefs.set_int(std::string(keys::kCoinsTotal), stars); }

    MatchWorld w{9};
};

TEST_F(GrabTallyTest, AMatchStartsWithNothingCountedOrShown) {
    EXPECT_EQ(counts(), (std::array<int, 6>{}));
    for (std::size_t s = 0; s < 6; ++s) {
        EXPECT_FALSE(star(s)) << s;
        EXPECT_FALSE(crown(s)) << s;
    }
    EXPECT_EQ(label(), "40");
    EXPECT_TRUE(tally(w).otherPlayers.same_as(w.director().otherPlayers)) << "the roster itself, not a copy";
}

// One frame of a script: characters switched off first (absorbed before
// the poll), then the grab-completed flags raised, then the frame runs.
struct TallyFrame {
    std::vector<std::size_t> grabs;
    std::vector<std::size_t> absorbed = {};
};

struct TallyCase {
    const char* name;
    std::vector<TallyFrame> script;
    std::array<int, 6> counts;
    std::array<bool, 6> crowns;
};

class TallyScriptTest : public GrabTallyTest, public ::testing::WithParamInterface<TallyCase> {};

TEST_P(TallyScriptTest, CountsGrabsAndCrownsEveryLeader) {
    const TallyCase& c = GetParam();
    for (const TallyFrame& f : c.script) {
        // Switched off before the frame runs, so the poll already finds the character absorbed
        // when it reaches the flag.
        for (std::size_t s : f.absorbed) w.slot(s).set_active(false);
        for (std::size_t s : f.grabs) grab(s);
        w.frames(1);
        for (std::size_t s : f.grabs) EXPECT_EQ(flag(s), 0.0f) << "cleared, counted or not: slot " << s;
    }
    EXPECT_EQ(counts(), c.counts);
    EXPECT_EQ(std::vector<std::int32_t>(c.counts.begin(), c.counts.end()), tally(w).coins) << "both arrays agree";
    EXPECT_EQ(crowns(), c.crowns);
}

// In a frame with two lists the first is the grabs and the second the absorbed. In the last row
// slot 2 reaches 3 in three frames and is switched off in the fourth, where slot 0 scores its
// first; two more frames bring slot 0 to 3, and the tie crowns both.
const TallyCase kTallyCases[] = {
    {"FirstGrabCrownsItsGrabberOnly", {{{3}}}, {0, 0, 0, 1, 0, 0}, {false, false, false, true, false, false}},
    {"EqualCountsAreAllCrowned", {{{0}}, {{3}}}, {1, 0, 0, 1, 0, 0}, {true, false, false, true, false, false}},
    {"ANewLeaderTakesTheOtherCrownsAway",
     {{{0}}, {{3}}, {{0}}},
     {2, 0, 0, 1, 0, 0},
     {true, false, false, false, false, false}},
    {"GrabsOfOneFrameAreAllCounted", {{{1, 4}}}, {0, 1, 0, 0, 1, 0}, {false, true, false, false, true, false}},
    {"AGrabberAbsorbedBeforeThePollScoresNothing",
     {{{1}}, {{2}, {2}}},
     {0, 1, 0, 0, 0, 0},
     {false, true, false, false, false, false}},
    // Slot 2 leads with 3 and is absorbed; its crown is on, unseen with it.
    {"AnAbsorbedLeaderKeepsOthersUncrowned",
     {{{2}}, {{2}}, {{2}}, {{0}, {2}}, {{0}}},
     {2, 0, 3, 0, 0, 0},
     {false, false, true, false, false, false}},
    {"CatchingUpWithAnAbsorbedLeader",
     {{{2}}, {{2}}, {{2}}, {{0}, {2}}, {{0}}, {{0}}},
     {3, 0, 3, 0, 0, 0},
     {true, false, true, false, false, false}},
};

INSTANTIATE_TEST_SUITE_P(Tally, TallyScriptTest, ::testing::ValuesIn(kTallyCases), CaseName{});

TEST_F(GrabTallyTest, ThePlayersLabelIsTheBalanceReadAtEachGrabPlusThePlayersGrabs) {
    grab(0);
    w.frames(1);
    EXPECT_EQ(label(), "41");
    grab(0);
    w.frames(1);
    EXPECT_EQ(label(), "42");
    grab(4);
    w.frames(1);
    EXPECT_EQ(label(), "42") << "a bot's grab leaves the label alone";

    set_balance(50);  // the store is read anew, never cached
    w.frames(1);
    EXPECT_EQ(label(), "42") << "only a grab of the player's updates the label";
    // The player's third counted grab meets the new balance: 50 + 3 = 53, not 42 + 1.
    grab(0);
    w.frames(1);
    EXPECT_EQ(label(), "53");

    // The player absorbed before its grab was polled: not counted, but the
    // label is still written.
    set_balance(60);
    w.slot(0).set_active(false);
    grab(0);
    w.frames(1);
    EXPECT_EQ(tally(w).coinsTotalPlayers[0], 3);
    EXPECT_EQ(label(), "63");
    EXPECT_EQ(w.prefs.get_int(keys::kCoinsTotal, 0), 60) << "the tally writes nothing to the store";
}

// Taking the first grab's frame as 0 s, the second grab falls at 1.0 s, the last check that still
// finds the star at 1.9 s and the hiding at 2.0 s. Each pop-up keeps its own wait, so the earlier
// one hides the star that the later one would have kept until 3.0 s.
TEST_F(GrabTallyTest, AStarShowsForTwoSecondsAndOverlappingPopUpsDoNotExtendIt) {
    constexpr float kDt = 0.1f;
    grab(3);
    w.frames(1, kDt);
    EXPECT_TRUE(star(3));
    w.frames(9, kDt);
    ASSERT_TRUE(star(3));
    grab(3);  // a second grab one second after the first
    w.frames(1, kDt);
    EXPECT_TRUE(star(3));
    w.frames(9, kDt);
    EXPECT_TRUE(star(3)) << "1.9 s after the first grab";
    w.frames(1, kDt);
    EXPECT_FALSE(star(3)) << "2 s after the first grab, 1 s after the second";
    // Runs on to 3.5 s, past the second pop-up's own end at 3.0 s.
    for (int i = 0; i < 15; ++i) {
        w.frames(1, kDt);
        EXPECT_FALSE(star(3)) << "the second pop-up finds it hidden";
    }
    EXPECT_EQ(tally(w).coinsTotalPlayers[3], 2);
    for (std::size_t s : {0u, 1u, 2u, 4u, 5u}) EXPECT_FALSE(star(s)) << s;
}

// Popping the star does not depend on the character being on, while counting does, hence a star
// that is switched on next to a count of 0.
TEST_F(GrabTallyTest, AnAbsorbedGrabbersStarStillPopsUpOnTheHiddenCharacter) {
    w.slot(2).set_active(false);
    grab(2);
    w.frames(1);
    EXPECT_TRUE(star(2));
    EXPECT_FALSE(crown(2));
    EXPECT_EQ(tally(w).coinsTotalPlayers[2], 0);
}

struct OddFlag {
    const char* name;
    float value;
};

class OddFlagTest : public GrabTallyTest, public ::testing::WithParamInterface<OddFlag> {};

TEST_P(OddFlagTest, AFlagOtherThanExactlyOneIsNeitherCountedNorCleared) {
    flag(3) = GetParam().value;
    w.frames(3);
    EXPECT_EQ(flag(3), GetParam().value);
    EXPECT_EQ(tally(w).coinsTotalPlayers[3], 0);
    EXPECT_FALSE(star(3));
    EXPECT_FALSE(crown(3));
}

// The last two are the nearest single-precision neighbours of 1, so a comparison with even a small
// tolerance would fail these rows.
const OddFlag kOddFlags[] = {
    {"Half", 0.5f}, {"Two", 2.0f}, {"MinusOne", -1.0f}, {"JustBelowOne", 0.99999994f}, {"JustAboveOne", 1.0000001f},
};

INSTANTIATE_TEST_SUITE_P(Tally, OddFlagTest, ::testing::ValuesIn(kOddFlags), CaseName{});

}  // namespace
}  // namespace ga::test
