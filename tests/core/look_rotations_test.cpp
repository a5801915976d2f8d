// The crowd step's batched headings must be look_rotation to the bit, for
// every branch the scalar code can take and for any batch length.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/core/look_rotations.hpp"
#include "support/case_name.hpp"

namespace ga {
namespace {

// Runs the batched function and the scalar one on the same directions and demands identical
// results. Floats are compared by their bit patterns, because == would call 0 and -0 equal and
// would call a NaN different from itself. The inputs are a hand-picked list of edge cases and
// random directions from fixed seeds, each run with several up vectors. A last test covers the
// batch length and the end of the output.
std::uint32_t bits(float f) { return std::bit_cast<std::uint32_t>(f); }

void expect_same_as_scalar(const std::vector<Vec3>& forwards, const Vec3& up) {
    // The output is sized before the call, as look_rotations fills a given range and does not grow
    // it.
    std::vector<Quat> batch(forwards.size());
    look_rotations(forwards, up, batch);
    for (std::size_t i = 0; i < forwards.size(); ++i) {
        const Quat want = look_rotation(forwards[i], up);
        const Vec3& f = forwards[i];
        EXPECT_TRUE(bits(batch[i].x) == bits(want.x) && bits(batch[i].y) == bits(want.y) &&
                    bits(batch[i].z) == bits(want.z) && bits(batch[i].w) == bits(want.w))
            << "forward (" << f.x << ", " << f.y << ", " << f.z << ") up (" << up.x << ", " << up.y << ", " << up.z
            << "): got (" << batch[i].x << ", " << batch[i].y << ", " << batch[i].z << ", " << batch[i].w << ") want ("
            << want.x << ", " << want.y << ", " << want.z << ", " << want.w << ")";
    }
}

// Directions that send the scalar code down each of its branches: every
// from_basis case, zero and tiny forwards, forwards along up, signed zeros,
// huge and subnormal components, and non-finite ones.
std::vector<Vec3> edge_directions() {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float tiny = std::numeric_limits<float>::denorm_min();
    // The 3 and 4 entries have a length of exactly 5 and come in all four sign pairs, so they head
    // into each quarter of the ground plane. The infinite and NaN entries must match as well, down
    // to the bits of the result.
    std::vector<Vec3> v = {{0, 0, 1},
                           {0, 0, -1},
                           {1, 0, 0},
                           {-1, 0, 0},
                           {0, 1, 0},
                           {0, -1, 0},
                           {0, 0, 0},
                           {-0.0f, 0, -0.0f},
                           {1e-6f, 0, 0},
                           {0, 1e-6f, 0},
                           {3, 0, 4},
                           {-3, 0, -4},
                           {-3, 0, 4},
                           {3, 0, -4},
                           {0.95f, 1, 0},
                           {0.5f, 1, 0},
                           {0, 5, 1e-7f},
                           {1e30f, 0, 1e30f},
                           {tiny, 0, tiny},
                           {-0.0f, 2, 0},
                           {inf, 0, 0},
                           {nan, 0, 1},
                           {1, nan, 0},
                           {-inf, inf, 0},
                           // right axis of squared length exactly 1e-12 under the world up: the along-up test's edge
                           {0x1.0c6f7ap-20f, 1, 0}};
    // Adds all 27 sign combinations, the zero vector among them. The three sizes differ so that no
    // two axes tie.
    for (int sx = -1; sx <= 1; ++sx)
        for (int sy = -1; sy <= 1; ++sy)
            for (int sz = -1; sz <= 1; ++sz)
                v.push_back(
                    {0.7f * static_cast<float>(sx), 0.3f * static_cast<float>(sy), 0.9f * static_cast<float>(sz)});
    return v;
}

// The same seed gives the same list on each run, so a failure can be repeated. Spread scales the
// vectors: 1e-4 gives very short ones and 50 long ones.
std::vector<Vec3> random_directions(std::uint64_t seed, std::size_t n, float spread) {
    Random random(seed);
    std::vector<Vec3> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(random.inside_unit_sphere() * spread);
    return v;
}

struct UpCase {
    const char* name;
    Vec3 up;
    // GoogleTest finds this by argument lookup and prints the case by its name instead of its raw
    // bytes.
    friend void PrintTo(const UpCase& c, std::ostream* os) { *os << c.name; }
};

class LookRotationsTest : public ::testing::TestWithParam<UpCase> {};

TEST_P(LookRotationsTest, EdgeDirectionsMatchTheScalarFunction) {
    expect_same_as_scalar(edge_directions(), GetParam().up);
}

TEST_P(LookRotationsTest, RandomDirectionsMatchTheScalarFunction) {
    for (const float spread : {1e-4f, 0.2f, 1.0f, 50.0f})
        expect_same_as_scalar(random_directions(7, 4000, spread), GetParam().up);
}

TEST_P(LookRotationsTest, FlatWalkingDirectionsMatchTheScalarFunction) {
    // What the crowd step hands in: velocities with y = 0.
    std::vector<Vec3> v = random_directions(11, 4000, 4.0f);
    // Flattening can leave a direction shorter than it was drawn, which is fine because the batch
    // takes forwards of any length.
    for (Vec3& d : v) d.y = 0.0f;
    expect_same_as_scalar(v, GetParam().up);
}

// The sideways up runs along some of the edge directions, and the zero up has a zero cross product
// with every finite forward, so the fallback for a missing right axis is met often.
INSTANTIATE_TEST_SUITE_P(Ups, LookRotationsTest,
                         ::testing::Values(UpCase{"WorldUp", kWorldUp}, UpCase{"Tilted", {0.3f, 0.9f, -0.2f}},
                                           UpCase{"Sideways", {1, 0, 0}}, UpCase{"Zero", {0, 0, 0}}),
                         test::CaseName{});

TEST(LookRotationsBatch, EveryLengthIsFilledAndNothingPastIt) {
    const std::vector<Vec3> all = random_directions(3, 9, 2.0f);
    // Lengths 0 to 9 include the empty batch and, for groups of two, four or eight, both full
    // groups and leftovers, such as 9 as 8 and 1.
    for (std::size_t n = 0; n <= all.size(); ++n) {
        const std::vector<Vec3> forwards(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(n));
        // One slot more than needed holds a marker. Four nines do not form a unit quaternion, so a
        // computed rotation cannot be mistaken for it.
        std::vector<Quat> out(n + 1, Quat{9, 9, 9, 9});
        look_rotations(forwards, kWorldUp, std::span<Quat>(out).first(n));
        // The scalar call leaves out the up vector and relies on its default being the world up
        // passed to the batch.
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(out[i], look_rotation(forwards[i])) << n << " " << i;
        EXPECT_EQ(out[n], (Quat{9, 9, 9, 9})) << "written past the end at length " << n;
    }
}

}  // namespace
}  // namespace ga
