// The crowd step's shortcut for its turn test may only ever say "within"
// where the exact arc-cosine test says so too, and should say it for the
// small turns of steady walking.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/turn_limit.hpp"
#include "platform/maths.hpp"
#include "support/case_name.hpp"

namespace ga {
namespace {

struct LimitCase {
    const char* name;
    float max_turn_deg;
    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class TurnLimitTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(TurnLimitTest, SureOnlyWhereTheExactTestAgrees) {
    const float limit = GetParam().max_turn_deg;
    TurnLimit turn;
    auto check = [&](float cos_half) {
        if (turn.surely_within(cos_half, limit)) {
            EXPECT_LE(TurnLimit::exact_angle_deg(cos_half), limit) << "cos_half " << cos_half;
        }
    };
    // Every float for some thousands of steps either side of the limit's own cosine.
    const float edge = std::isfinite(limit) ? std::cos(limit / 2.0f / 57.29578f) : 1.0f;
    float below = edge, above = edge;
    for (int i = 0; i < 200000; ++i) {
        check(below);
        check(above);
        below = std::nextafter(below, -2.0f);
        above = std::nextafter(above, 2.0f);
    }
    Random random(5);
    for (int i = 0; i < 100000; ++i) check(random.range(-1.0f, 1.0f));
    for (const float c : {-1.0f, 0.0f, 1.0f, 1.5f, std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()})
        check(c);
}

INSTANTIATE_TEST_SUITE_P(Limits, TurnLimitTest,
                         ::testing::Values(LimitCase{"Character", 540.0f / 60.0f}, LimitCase{"Slow", 0.5f},
                                           LimitCase{"Wide", 45.0f}, LimitCase{"HalfTurn", 180.0f},
                                           LimitCase{"AlmostFull", 359.0f}, LimitCase{"BeyondFull", 400.0f},
                                           LimitCase{"Tiny", 1e-6f}, LimitCase{"Zero", 0.0f},
                                           LimitCase{"Negative", -3.0f},
                                           LimitCase{"NotANumber", std::numeric_limits<float>::quiet_NaN()}),
                         test::CaseName{});

TEST(TurnLimitUse, SteadyWalkingNeedsNoArcCosine) {
    TurnLimit turn;
    const float limit = 540.0f / 60.0f;
    // Turns of a few degrees a frame are sure; one just under the limit is left to the exact test.
    EXPECT_TRUE(turn.surely_within(std::cos(0.5f * 2.0f / 57.29578f), limit));
    EXPECT_TRUE(turn.surely_within(std::cos(0.5f * 7.5f / 57.29578f), limit));
    EXPECT_FALSE(turn.surely_within(std::cos(0.5f * 8.99f / 57.29578f), limit));
    EXPECT_FALSE(turn.surely_within(std::cos(0.5f * 30.0f / 57.29578f), limit));
    // A new limit is picked up at once.
    EXPECT_TRUE(turn.surely_within(std::cos(0.5f * 30.0f / 57.29578f), 45.0f));
    EXPECT_FALSE(turn.surely_within(std::cos(0.5f * 30.0f / 57.29578f), limit));
}

}  // namespace
}  // namespace ga
