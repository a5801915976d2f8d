// The shared generator: reproducible, and its ranges are what the header
// promises (closed for floats, half-open for integers, uniform in a ball).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/maths.hpp"
#include "support/case_name.hpp"

namespace ga {
namespace {

// Seeds whose first draw is the top (all 24 bits set), and the bottom (all
// clear), of the float generator; found by a search over seeds.
constexpr std::uint64_t kSeedTopDraw = 4201671;
constexpr std::uint64_t kSeedBottomDraw = 12242825;

TEST(Random, SameSeedSameSequence) {
    Random a(1234);
    Random b(1234);
    // The three kinds of draw are interleaved so that each has to advance the state equally in
    // both generators; a mismatch in one would also upset the draws after it.
    for (int i = 0; i < 1000; ++i) {
        ASSERT_EQ(a.next_u32(), b.next_u32()) << i;
        ASSERT_EQ(a.range(-3.0f, 7.0f), b.range(-3.0f, 7.0f)) << i;
        ASSERT_EQ(a.range(-50, 50), b.range(-50, 50)) << i;
    }
}

TEST(Random, ReseedRestartsTheSequence) {
    Random r(99);
    std::vector<std::uint32_t> first;
    for (int i = 0; i < 16; ++i) first.push_back(r.next_u32());
    r.reseed(99);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.next_u32(), first[static_cast<std::size_t>(i)]) << i;
}

TEST(Random, NeighbouringSeedsGiveDifferentSequences) {
    Random a(1);
    Random b(2);
    int same = 0;
    for (int i = 0; i < 100; ++i) same += a.next_u32() == b.next_u32() ? 1 : 0;
    EXPECT_LT(same, 3);
}

// No float lies between lo and hi, so rounding has to settle each draw on one end. Seeing hi more
// than 100 times shows that the float range is closed, unlike the integer one.
TEST(RandomFloat, BothEndsOfATinyRangeComeUp) {
    // Two adjacent floats: every draw must be one or the other.
    const float lo = 1.0f;
    const float hi = std::nextafter(1.0f, 2.0f);
    Random r(7);
    int lows = 0;
    int highs = 0;
    for (int i = 0; i < 1000; ++i) {
        const float v = r.range(lo, hi);
        ASSERT_TRUE(v == lo || v == hi) << v;
        (v == lo ? lows : highs) += 1;
    }
    EXPECT_GT(lows, 100);
    EXPECT_GT(highs, 100);
}

struct FloatRange {
    const char* name;
    float lo;
    float hi;
};

class RandomFloatEnds : public ::testing::TestWithParam<FloatRange> {};

// The two seeds fit only the present generator and its seeding; changing either means searching
// for new ones.
TEST_P(RandomFloatEnds, TopDrawIsHiAndBottomDrawIsLo) {
    const FloatRange& c = GetParam();
    Random top(kSeedTopDraw);
    // The top draw must give hi itself, not lo + (hi - lo). From -1e8 to 5 the float difference is
    // 100000008, which would land on 8; from -1e8 to 3 it is 100000000, which would land on 0.
    EXPECT_EQ(top.range(c.lo, c.hi), c.hi);
    Random bottom(kSeedBottomDraw);
    EXPECT_EQ(bottom.range(c.lo, c.hi), c.lo);
}

TEST_P(RandomFloatEnds, DrawsStayInsideTheClosedRange) {
    const FloatRange& c = GetParam();
    Random r(5);
    for (int i = 0; i < 20000; ++i) {
        const float v = r.range(c.lo, c.hi);
        ASSERT_GE(v, c.lo);
        ASSERT_LE(v, c.hi);
    }
}

// Ranges where lo + (hi - lo) does not round back to hi exactly.
INSTANTIATE_TEST_SUITE_P(Ranges, RandomFloatEnds,
                         ::testing::Values(FloatRange{"unit", 0.0f, 1.0f}, FloatRange{"symmetric", -1.0f, 1.0f},
                                           FloatRange{"decimal", 0.1f, 0.7f},
                                           FloatRange{"rounds_past_hi", -165.955994f, 994.369629f},
                                           FloatRange{"rounds_far_past_hi", -1.0e8f, 5.0f},
                                           FloatRange{"rounds_short_of_hi", -1.0e8f, 3.0f},
                                           FloatRange{"single_value", 2.5f, 2.5f}),
                         ga::test::CaseName{});

TEST(RandomFloat, MeanOfUnitDrawsIsAHalf) {
    Random r(11);
    // Summed in double, since a float total would lose low bits as it grows. The mean's standard
    // error is about 0.0009, so the 0.005 allowed is over five of them.
    double sum = 0.0;
    constexpr int kDraws = 100000;
    for (int i = 0; i < kDraws; ++i) sum += r.range(0.0f, 1.0f);
    EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
}

TEST(RandomInt, NeverDrawsHiAndHitsEveryOtherValueEvenly) {
    Random r(3);
    constexpr std::int32_t lo = -3;
    constexpr std::int32_t hi = 4;
    // One counter for each of the seven values -3 to 3; v - lo turns them into indices 0 to 6.
    std::array<int, hi - lo> counts{};
    constexpr int kDraws = 70000;
    for (int i = 0; i < kDraws; ++i) {
        const std::int32_t v = r.range(lo, hi);
        ASSERT_GE(v, lo);
        ASSERT_LT(v, hi);
        ++counts[static_cast<std::size_t>(v - lo)];
    }
    for (std::size_t i = 0; i < counts.size(); ++i) {
        // Each value is expected 10000 times with a standard deviation of about 93, so 500 leaves
        // wide room while still catching a skewed mapping.
        EXPECT_NEAR(counts[i], kDraws / static_cast<int>(counts.size()), 500) << "value " << lo + static_cast<int>(i);
    }
}

TEST(RandomInt, SpanOfOneAlwaysGivesLo) {
    Random r(8);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(r.range(41, 42), 41);
}

// With nothing to choose from, the first argument comes back, even when it is the larger one. The
// last case also has a difference that does not fit in 32 signed bits.
TEST(RandomInt, EmptyOrReversedRangeGivesLo) {
    Random r(8);
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, -5), 5);
    EXPECT_EQ(r.range(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min()),
              std::numeric_limits<std::int32_t>::max());
}

// The span here is 2^32 - 1, too wide for a signed 32-bit difference. The type already bounds the
// draws, so only hi needs excluding; a span cut short would show up as a lopsided count of
// negatives.
TEST(RandomInt, WidestRangeStaysInsideAndCoversBothHalves) {
    Random r(21);
    constexpr std::int32_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t hi = std::numeric_limits<std::int32_t>::max();
    int negatives = 0;
    for (int i = 0; i < 10000; ++i) {
        const std::int32_t v = r.range(lo, hi);
        ASSERT_NE(v, hi);
        negatives += v < 0 ? 1 : 0;
    }
    EXPECT_NEAR(negatives, 5000, 300);
}

TEST(RandomSphere, PointsAreInsideAndUniformByVolume) {
    Random r(17);
    constexpr int kDraws = 100000;
    int inner = 0;  // within radius 0.5: 1/8 of the volume
    std::array<int, 8> octants{};
    Vec3 sum{};
    for (int i = 0; i < kDraws; ++i) {
        const Vec3 p = r.inside_unit_sphere();
        ASSERT_LE(length_squared(p), 1.0f);
        // Squared length against 0.5 squared. Volume goes with the cube of the radius, so an
        // eighth of the points belong here; picking the radius itself uniformly would put half of
        // them inside.
        inner += length_squared(p) <= 0.25f ? 1 : 0;
        // Each negative coordinate sets one bit, x 1, y 2 and z 4, so a point with only x and z
        // negative is counted in octant 5.
        ++octants[(p.x < 0 ? 1u : 0u) | (p.y < 0 ? 2u : 0u) | (p.z < 0 ? 4u : 0u)];
        sum += p;
    }
    EXPECT_NEAR(static_cast<double>(inner) / kDraws, 1.0 / 8.0, 0.006);
    for (int count : octants) EXPECT_NEAR(count, kDraws / 8, 600);
    // Points spread evenly about the centre average out close to zero; a drift in some direction
    // would show here.
    EXPECT_LT(length(sum / static_cast<float>(kDraws)), 0.01f);
}

}  // namespace
}  // namespace ga
