// The life of an overlap as the game sees it: entries come once when an
// overlap starts, again only after a pass without it, never from disabled
// bodies, and in an order that does not depend on Bullet's internals.
#include "engine/physics_bullet/collision_world.hpp"
#include "test_shapes.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace ga::physics {
namespace {

using namespace test;
using Entries = std::vector<TriggerEntry>;

// A moving trigger sphere that can be put on or off a moving box.
class TriggerOnBox : public ::testing::Test {
protected:
    static constexpr float kOnBox = 0.6f;  // sphere radius 0.25 overlaps the unit box
    static constexpr float kOffBox = 3.0f;

    Entries pass() {
        Entries entered;
        world.detect_entries(entered);
        return entered;
    }
    void move_trigger(float x) { world.set_pose(trigger, at(x, 0, 0)); }

    CollisionWorld world;
    BodyId other = world.add(box(), at(0, 0, 0), false, false);
    BodyId trigger = world.add(sphere(0.25f), at(kOnBox, 0, 0), true, false);
    Entries entry = {{trigger, other}};
};

TEST_F(TriggerOnBox, EntersOnceWhileTheOverlapLasts) {
    EXPECT_EQ(pass(), entry);
    EXPECT_EQ(pass(), Entries{});
    move_trigger(kOnBox - 0.1f);  // still overlapping after a move
    EXPECT_EQ(pass(), Entries{});
    EXPECT_EQ(world.overlap_count(), 1u);
}

TEST_F(TriggerOnBox, EntersAgainAfterAPassWithoutOverlap) {
    EXPECT_EQ(pass(), entry);
    move_trigger(kOffBox);
    EXPECT_EQ(pass(), Entries{});
    EXPECT_EQ(world.overlap_count(), 0u);
    move_trigger(kOnBox);
    EXPECT_EQ(pass(), entry);
}

TEST_F(TriggerOnBox, LeavingAndComingBackBetweenPassesIsNoNewEntry) {
    EXPECT_EQ(pass(), entry);
    move_trigger(kOffBox);
    move_trigger(kOnBox);
    EXPECT_EQ(pass(), Entries{});
}

TEST_F(TriggerOnBox, DisabledTriggerNeverEnters) {
    world.set_enabled(trigger, false);
    EXPECT_FALSE(world.enabled(trigger));
    EXPECT_EQ(pass(), Entries{});
    move_trigger(kOffBox);
    move_trigger(kOnBox);  // moving while disabled changes nothing either
    EXPECT_EQ(pass(), Entries{});
}

TEST_F(TriggerOnBox, DisabledOtherIsNotEntered) {
    world.set_enabled(other, false);
    EXPECT_EQ(pass(), Entries{});
}

TEST_F(TriggerOnBox, ReenabledTriggerEntersOnTheNextPass) {
    EXPECT_EQ(pass(), entry);
    world.set_enabled(trigger, false);
    EXPECT_EQ(pass(), Entries{});
    world.set_enabled(trigger, true);
    EXPECT_EQ(pass(), entry);
    EXPECT_EQ(pass(), Entries{});
}

TEST_F(TriggerOnBox, ReenabledOtherEntersOnTheNextPass) {
    EXPECT_EQ(pass(), entry);
    world.set_enabled(other, false);
    world.set_enabled(other, true);  // no pass in between: still a new overlap
    EXPECT_EQ(pass(), entry);
}

TEST_F(TriggerOnBox, EnablingTwiceOrDisablingTwiceChangesNothing) {
    EXPECT_EQ(pass(), entry);
    world.set_enabled(trigger, true);
    EXPECT_EQ(pass(), Entries{});
    world.set_enabled(trigger, false);
    world.set_enabled(trigger, false);
    world.set_enabled(trigger, true);
    EXPECT_EQ(pass(), entry);
}

TEST_F(TriggerOnBox, MovedWhileDisabledIsTestedWhereItIsNow) {
    world.set_enabled(trigger, false);
    move_trigger(kOffBox);
    world.set_enabled(trigger, true);
    EXPECT_EQ(pass(), Entries{});
    move_trigger(kOnBox);
    EXPECT_EQ(pass(), entry);
}

TEST_F(TriggerOnBox, RemovingTheOtherMidRunDropsItsOverlap) {
    EXPECT_EQ(pass(), entry);
    world.remove(other);
    EXPECT_FALSE(world.contains(other));
    EXPECT_EQ(pass(), Entries{});
    EXPECT_EQ(world.overlap_count(), 0u);
    const BodyId replacement = world.add(box(), at(0, 0, 0), false, false);
    EXPECT_NE(replacement, other);
    EXPECT_EQ(pass(), (Entries{{trigger, replacement}}));
}

TEST_F(TriggerOnBox, RemovedIdsAreIgnoredEverywhere) {
    EXPECT_EQ(pass(), entry);
    world.remove(trigger);
    world.remove(trigger);
    world.set_pose(trigger, at(kOnBox, 0, 0));
    world.set_enabled(trigger, true);
    EXPECT_FALSE(world.enabled(trigger));
    EXPECT_EQ(pass(), Entries{});
    world.remove(kNoBody);
    world.remove(12345);
}

TEST_F(TriggerOnBox, RemovingWhileHandlingEntriesIsSafe) {
    Entries entered;
    world.detect_entries(entered);
    for (const TriggerEntry& e : entered) {
        world.remove(e.other);
        world.remove(e.trigger);
    }
    EXPECT_EQ(pass(), Entries{});
}

TEST_F(TriggerOnBox, GrowingByScaleReachesTheBox) {
    move_trigger(1.0f);  // sphere spans x in [0.75, 1.25], box ends at 0.5
    EXPECT_EQ(pass(), Entries{});
    world.set_pose(trigger, scaled(at(1.0f, 0, 0), {3, 3, 3}));
    EXPECT_EQ(pass(), entry);
    world.set_pose(trigger, at(1.0f, 0, 0));
    EXPECT_EQ(pass(), Entries{});
    EXPECT_EQ(world.overlap_count(), 0u);
}

TEST_F(TriggerOnBox, DetectionAppendsToWhatTheCallerHas) {
    Entries entered = {{77, 78}};
    world.detect_entries(entered);
    EXPECT_EQ(entered, (Entries{{77, 78}, {trigger, other}}));
}

// Colliders of one character all get the character's pose; their overlap
// with each other must follow the pose like any other.
class OneObjectsColliders : public ::testing::Test {
protected:
    Entries pass() {
        Entries entered;
        world.detect_entries(entered);
        return entered;
    }
    void move_object(const Pose& pose) {
        world.set_pose(body, pose);
        world.set_pose(grab, pose);
    }

    CollisionWorld world;
    // Body capsule at the origin, grab sphere half a metre in front of it:
    // they overlap at scale 1 (0.5 < 0.3 + 0.25).
    BodyId body = world.add(capsule(0.3f, 1), at(0, 0, 0), false, false);
    BodyId grab = world.add(offset(sphere(0.25f), {0, 0, 0.5f}), at(0, 0, 0), true, false);
};

TEST_F(OneObjectsColliders, KeepTheirOverlapWhileTheObjectMovesAndTurns) {
    EXPECT_EQ(pass(), (Entries{{grab, body}}));
    for (int step = 1; step <= 50; ++step) {
        const float t = static_cast<float>(step);
        move_object(rotated(at(0.3f * t, 0.01f * t, -0.2f * t), {0, 7.0f * t, 0}));
        EXPECT_EQ(pass(), Entries{}) << "step " << step;
        EXPECT_EQ(world.overlap_count(), 1u) << "step " << step;
    }
}

TEST_F(OneObjectsColliders, SeparateWhenOnlyOneOfThemMoves) {
    EXPECT_EQ(pass(), (Entries{{grab, body}}));
    world.set_pose(grab, at(0, 0, 2));
    EXPECT_EQ(pass(), Entries{});
    EXPECT_EQ(world.overlap_count(), 0u);
    move_object(rotated(at(5, 0, 5), {0, 90, 0}));  // together again, elsewhere
    EXPECT_EQ(pass(), (Entries{{grab, body}}));
}

TEST_F(OneObjectsColliders, FollowTheObjectsScale) {
    world.remove(grab);
    // 0.6 from the body axis: apart at scale 1 (0.6 > 0.3 + 0.25).
    const BodyId side = world.add(offset(sphere(0.25f), {0.6f, 0, 0}), at(0, 0, 0), true, false);
    EXPECT_EQ(pass(), Entries{});
    // Stretched along y the sphere takes the largest axis (radius 0.5) but
    // the upright capsule keeps its radius, and the offset is along x.
    const Pose tall = scaled(at(2, 0, 1), {1, 2, 1});
    world.set_pose(body, tall);
    world.set_pose(side, tall);
    EXPECT_EQ(pass(), (Entries{{side, body}}));
    const Pose normal = at(3, 0, 1);
    world.set_pose(body, normal);
    world.set_pose(side, normal);
    EXPECT_EQ(pass(), Entries{});
    EXPECT_EQ(world.overlap_count(), 0u);
}

TEST(TriggerPairs, TwoTriggersEnterEachOther) {
    CollisionWorld world;
    const BodyId a = world.add(sphere(0.5f), at(0, 0, 0), true, false);
    const BodyId b = world.add(box(), at(0.8f, 0, 0), true, false);
    Entries entered;
    world.detect_entries(entered);
    EXPECT_EQ(entered, (Entries{{a, b}, {b, a}}));
    EXPECT_EQ(world.overlap_count(), 2u);
}

// Overlaps are created in an order unrelated to ids (bodies are moved into
// place last-to-first), yet entries come sorted by trigger, then other.
TEST(TriggerPairs, EntriesAreSortedByTriggerThenOther) {
    CollisionWorld world;
    std::vector<BodyId> ids;
    for (int i = 0; i < 8; ++i) {
        const bool trigger = i % 3 != 1;
        ids.push_back(world.add(sphere(0.4f), at(10.0f * static_cast<float>(i), 0, 0), trigger, false));
    }
    Entries entered;
    world.detect_entries(entered);
    ASSERT_EQ(entered, Entries{});
    for (int i = 7; i >= 0; --i) {
        world.set_pose(ids[static_cast<std::size_t>(i)], at(0.05f * static_cast<float>(i), 0, 0));
    }
    world.detect_entries(entered);

    Entries expected;
    for (int t = 0; t < 8; ++t) {
        if (t % 3 == 1) continue;
        for (int o = 0; o < 8; ++o) {
            if (o != t) expected.push_back({ids[static_cast<std::size_t>(t)], ids[static_cast<std::size_t>(o)]});
        }
    }
    EXPECT_EQ(entered, expected);
}

TEST(TriggerPairs, TwoWorldsSideBySideDoNotSeeEachOther) {
    // Stepped in turns; ids line up between the worlds, positions do not.
    CollisionWorld left;
    CollisionWorld right;
    const BodyId left_box = left.add(box(), at(0, 0, 0), false, true);
    const BodyId left_trigger = left.add(sphere(0.25f), at(3, 0, 0), true, false);
    right.add(box(), at(100, 0, 0), false, true);
    const BodyId right_trigger = right.add(sphere(0.25f), at(3, 0, 0), true, false);
    for (int step = 0; step < 40; ++step) {
        const float x = 3.0f - 0.1f * static_cast<float>(step);
        left.set_pose(left_trigger, at(x, 0, 0));
        right.set_pose(right_trigger, at(x, 0, 0));
        Entries from_left;
        Entries from_right;
        left.detect_entries(from_left);
        right.detect_entries(from_right);
        EXPECT_EQ(from_right, Entries{});
        // Sphere of radius 0.25 meets the box face at x = 0.5 when x < 0.75.
        EXPECT_EQ(from_left, (step == 23 ? Entries{{left_trigger, left_box}} : Entries{}))
            << "step " << step << " x " << x;
    }
}

// A trigger carried across an arena floor made of static tiles, then
// lifted: it enters each tile exactly once, on the step it first touches it.
TEST(TriggerPairs, MovingTriggerOverStaticArenaTiles) {
    CollisionWorld world;
    std::vector<BodyId> tiles;
    for (int i = 0; i < 5; ++i) {
        // Two-metre tiles with 10 cm gaps: x in [2.1 i, 2.1 i + 2], top at y = 0.
        tiles.push_back(world.add(box({2, 1, 2}), at(2.1f * static_cast<float>(i) + 1.0f, -0.5f, 0), false, true));
    }
    const BodyId trigger = world.add(sphere(0.02f), at(0.5f, 1.0f, 0), true, false);

    Entries all;
    std::vector<int> entry_steps;
    int step = 0;
    auto run = [&](float x, float y) {
        world.set_pose(trigger, at(x, y, 0));
        const std::size_t before = all.size();
        world.detect_entries(all);
        if (all.size() > before) entry_steps.push_back(step);
        ++step;
    };
    for (int i = 0; i < 10; ++i) run(0.5f, 1.0f - 0.1f * static_cast<float>(i + 1) + 0.005f);  // lands
    const int landed = step - 1;
    for (int i = 0; i < 200; ++i) run(0.5f + 0.05f * static_cast<float>(i), 0.0f);  // slides
    run(10.0f, 1.0f);                                                               // lifted
    run(10.0f, 0.0f);                                                               // put down

    Entries expected;
    for (const BodyId tile : tiles) expected.push_back({trigger, tile});
    expected.push_back({trigger, tiles.back()});
    EXPECT_EQ(all, expected);
    ASSERT_FALSE(entry_steps.empty());
    EXPECT_EQ(entry_steps.front(), landed);
}

}  // namespace
}  // namespace ga::physics
