// Which grab zones are open: distance against a reach drawn per slot and
// frame, the phase rule, the player's widened reach, absorbed characters.
#include <gtest/gtest.h>

#include "support/match_world.hpp"

namespace ga::test {
namespace {

// Places characters at chosen distances, calls CalculateDistances directly and reads which grab
// zones it switched on. Kinds are written into plPrefabNo, and the phase flag is left alone unless
// a case sets it. Since the reach is drawn at random on every call, cases either pick distances
// for which no draw can change the answer or copy the engine's generator beforehand to learn the
// draws.
class GrabZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.load_match();
        // Park everyone far apart; each case brings the characters it needs together.
        for (std::size_t s = 0; s < 6; ++s) place(s, {-10.0f + 4.0f * static_cast<float>(s), 0, 10});
    }
    InstantiatePlayer& d() { return world.director(); }
    void place(std::size_t s, Vec3 p) { world.slot(s).set_position(p); }
    void kinds(std::initializer_list<float> k) {
        std::size_t s = 0;
        for (float v : k) d().plPrefabNo[s++] = v;
    }
    bool open(std::size_t s) { return world.slot(s).child(character::kGrabZone)->active_self(); }
    // The reaches the next call will draw, one per slot in slot order.
    std::vector<float> next_draws(float lo = 0.95f, float hi = 1.05f) {
        // A copy, so looking ahead leaves the engine's own sequence where it was.
        Random copy = world.engine->random();
        std::vector<float> out;
        for (int i = 0; i < 6; ++i) out.push_back(copy.range(lo, hi));
        return out;
    }
    MatchWorld world{5};
};

TEST_F(GrabZoneTest, SameKindWithinReachOpensBothZones) {
    kinds({0, 1, 2, 2, 3, 4});
    place(2, {0, 0, 0});
    // 0.9 is below the smallest possible draw of 0.95, so both zones must open in each of the 20
    // frames.
    place(3, {0.9f, 0, 0});
    for (int frame = 0; frame < 20; ++frame) {
        d().CalculateDistances(0.95f, 1.05f);
        EXPECT_TRUE(open(2));
        EXPECT_TRUE(open(3));
        EXPECT_FALSE(open(4)) << "no partner of its kind";
    }
}

TEST_F(GrabZoneTest, AtExactlyTheReachEachZoneFollowsItsOwnDraw) {
    kinds({0, 1, 2, 2, 3, 4});
    place(2, {0, 0, 0});
    // The middle of 0.95 to 1.05: a zone should open in about half of the 200 frames, which the
    // loose bounds of 50 and 150 allow for.
    place(3, {1.0f, 0, 0});
    const float gap = distance(world.slot(2).position(), world.slot(3).position());
    int open2 = 0;
    int differ = 0;
    for (int frame = 0; frame < 200; ++frame) {
        const std::vector<float> draws = next_draws();
        d().CalculateDistances(0.95f, 1.05f);
        EXPECT_EQ(open(2), gap <= draws[2]) << frame;
        EXPECT_EQ(open(3), gap <= draws[3]) << frame;
        open2 += open(2);
        differ += open(2) != open(3);
    }
    EXPECT_GT(open2, 50);
    EXPECT_LT(open2, 150);
    EXPECT_GT(differ, 20) << "the two zones draw independently";
}

TEST_F(GrabZoneTest, BeyondReachClosedButThePlayerReachGrowsWithItsTargets) {
    kinds({2, 2, 2, 5, 6, 7});
    place(0, {0, 0, 0});
    // 1.1 lies above a bot's largest reach of 1.05 and below the player's smallest, 0.95 + 0.2 =
    // 1.15, so the draw cannot change either answer.
    place(1, {1.1f, 0, 0});
    // Slot 2 is of the player's kind too (m = 2), far away: the player's reach is 1.15 to 1.25.
    for (int frame = 0; frame < 20; ++frame) {
        d().CalculateDistances(0.95f, 1.05f);
        EXPECT_TRUE(open(0));
        EXPECT_FALSE(open(1)) << "a bot's reach stops at 1.05";
    }
}

TEST_F(GrabZoneTest, OtherKindsNeitherCountNorWidenInTheSameKindPhase) {
    kinds({3, 5, 9, 9, 9, 9});
    place(0, {0, 0, 0});
    place(1, {0.5f, 0, 0});
    d().CalculateDistances(0.95f, 1.05f);
    EXPECT_FALSE(open(0));
    EXPECT_FALSE(open(1));
}

TEST_F(GrabZoneTest, AnyKindPhaseOpensOnlyForOtherKinds) {
    d().noMoreSimilarPlayers = true;
    kinds({1, 3, 3, 5, 8, 8});
    place(4, {-8, 0, -8});
    place(5, {-8, 0, -4});  // keep the kind-8 pair apart from everyone
    place(0, {8, 0, -8});
    place(1, {0, 0, 0});
    place(2, {0.5f, 0, 0});
    d().CalculateDistances(0.95f, 1.05f);
    EXPECT_FALSE(open(1)) << "kind 3 next to kind 3 only";
    EXPECT_FALSE(open(2));
    // 0.5 from slot 1 and about 0.71 from slot 2, both of another kind than slot 3.
    place(3, {0, 0, 0.5f});
    d().CalculateDistances(0.95f, 1.05f);
    EXPECT_TRUE(open(1));
    EXPECT_TRUE(open(3));
}

TEST_F(GrabZoneTest, AbsorbedCharactersZonesAreClosedAndDistanceZeroNeverCounts) {
    kinds({0, 1, 1, 1, 4, 5});
    place(1, {0, 0, 0});
    place(2, {0.3f, 0, 0});
    d().CalculateDistances(0.95f, 1.05f);
    ASSERT_TRUE(open(2));
    world.slot(2).set_active(false);
    // Forced open by hand, so only the call itself can have closed it.
    world.slot(2).child(character::kGrabZone)->set_active(true);
    d().CalculateDistances(0.95f, 1.05f);
    EXPECT_FALSE(open(2));
    EXPECT_FALSE(open(1)) << "its only partner is gone";

    world.slot(2).set_active(true);
    place(3, world.slot(1).position());
    // Moved away so that the coinciding pair, slots 1 and 3, is the only one of kind 1 that is
    // close.
    place(2, {6, 0, 6});
    d().CalculateDistances(0.95f, 1.05f);
    EXPECT_FALSE(open(1)) << "two characters on the same point do not open each other's zones";
    EXPECT_FALSE(open(3));
}

TEST_F(GrabZoneTest, EverySlotDrawsItsReachEvenWhenSkipped) {
    world.slot(4).set_active(false);
    // Stepping a copy six times, slot 4 included, must leave both generators at the same place;
    // skipping the draw for an inactive slot would shift every later random number.
    Random expected = world.engine->random();
    for (int i = 0; i < 6; ++i) expected.range(0.95f, 1.05f);
    d().CalculateDistances(0.95f, 1.05f);
    EXPECT_EQ(world.engine->random().next_u32(), expected.next_u32());
}

}  // namespace
}  // namespace ga::test
