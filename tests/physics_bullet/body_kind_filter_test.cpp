// Only pairs with a trigger in them are reported, and never two static
// bodies: a static trigger inside a wall is arena dressing, not an event.
#include "engine/physics_bullet/collision_world.hpp"
#include "support/case_name.hpp"
#include "test_shapes.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ga::physics {
namespace {

using namespace test;
using Entries = std::vector<TriggerEntry>;

struct Kind {
    bool trigger;
    bool is_static;
};

struct KindCase {
    std::string name;
    Kind a;
    Kind b;
    bool a_enters_b;
    bool b_enters_a;
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class BodyKindPairTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(BodyKindPairTest, OverlappingPairIsReportedOnlyWhenWanted) {
    const KindCase& c = GetParam();
    CollisionWorld world;
    const BodyId a = world.add(box(), at(0, 0, 0), c.a.trigger, c.a.is_static);
    const BodyId b = world.add(sphere(0.5f), at(0.8f, 0, 0), c.b.trigger, c.b.is_static);
    ASSERT_TRUE(world.overlapping(a, b));  // the query itself ignores kinds

    Entries expected;
    if (c.a_enters_b) expected.push_back({a, b});
    if (c.b_enters_a) expected.push_back({b, a});
    Entries entered;
    world.detect_entries(entered);
    EXPECT_EQ(entered, expected);

    // Kinds must not decide only the first pass: a moving b that leaves and
    // comes back is reported again exactly when the pair is wanted at all.
    if (!c.b.is_static) {
        world.set_pose(b, at(5, 0, 0));
        entered.clear();
        world.detect_entries(entered);
        world.set_pose(b, at(0.8f, 0, 0));
        world.detect_entries(entered);
        EXPECT_EQ(entered, expected);
    }
}

constexpr Kind kMovingTrigger{true, false};
constexpr Kind kStaticTrigger{true, true};
constexpr Kind kMovingBody{false, false};
constexpr Kind kStaticBody{false, true};

const KindCase kKindCases[] = {
    {"MovingTriggerVsStaticBody", kMovingTrigger, kStaticBody, true, false},
    {"StaticBodyVsMovingTrigger", kStaticBody, kMovingTrigger, false, true},
    {"MovingTriggerVsMovingBody", kMovingTrigger, kMovingBody, true, false},
    {"MovingBodyVsMovingTrigger", kMovingBody, kMovingTrigger, false, true},
    {"MovingTriggerVsMovingTrigger", kMovingTrigger, kMovingTrigger, true, true},
    {"MovingTriggerVsStaticTrigger", kMovingTrigger, kStaticTrigger, true, true},
    {"StaticTriggerVsMovingBody", kStaticTrigger, kMovingBody, true, false},
    {"StaticTriggerVsMovingTrigger", kStaticTrigger, kMovingTrigger, true, true},
    {"StaticTriggerVsStaticBody", kStaticTrigger, kStaticBody, false, false},
    {"StaticTriggerVsStaticTrigger", kStaticTrigger, kStaticTrigger, false, false},
    {"MovingBodyVsMovingBody", kMovingBody, kMovingBody, false, false},
    {"MovingBodyVsStaticBody", kMovingBody, kStaticBody, false, false},
    {"StaticBodyVsStaticBody", kStaticBody, kStaticBody, false, false},
};

INSTANTIATE_TEST_SUITE_P(Kinds, BodyKindPairTest, ::testing::ValuesIn(kKindCases), ga::test::CaseName{});

}  // namespace
}  // namespace ga::physics
