/*
 * Steps a particle pool by itself, without a scene or a window, and reads the particles back as
 * draw instances. A step takes the settings, an origin, the number of bursts asked for and the
 * time passed; one of zero length releases a burst without moving it, which shows particles just
 * as they leave. Directions, speeds and lifetimes vary with the pool's seed, so most checks give a
 * range, and exact values are compared only where chance plays no part or two runs share a seed.
 */
#include "engine/render_gl/particle_pool.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/case_name.hpp"

namespace ga::gfx {
namespace {

Vec3 centre_of(const ParticleInstance& p) { return {p.position[0], p.position[1], p.position[2]}; }

// The pool appends to the vector it is given, so each call starts from an empty one to get just
// the present particles.
std::vector<ParticleInstance> instances(const ParticlePool& pool) {
    std::vector<ParticleInstance> out;
    pool.append_instances(out);
    return out;
}

ParticleSettings burst_of(std::int32_t n) {
    ParticleSettings s;
    s.burst = n;
    s.lifetime = 1.0f;
    s.speed = 4.0f;
    s.size = 0.2f;
    s.color = {0.2f, 0.6f, 1.0f, 0.8f};
    return s;
}

constexpr Vec3 kOrigin{3, 1, -2};

TEST(ParticlePoolTest, ABurstLeavesItsSphereAtUpToItsSpeedThenShrinksFadesAndIsGone) {
    ParticlePool pool(7);
    ParticleSettings s = burst_of(40);
    s.radius = 0.5f;
    pool.step(s, kOrigin, 1, 0.0f);
    ASSERT_EQ(pool.live(), 40u);
    for (const ParticleInstance& p : instances(pool)) {
        EXPECT_NEAR(distance(centre_of(p), kOrigin), 0.5f, 1e-5f);
        EXPECT_FLOAT_EQ(p.size, 0.2f) << "full size as it leaves";
        EXPECT_FLOAT_EQ(p.color[3], 0.8f);
        EXPECT_FLOAT_EQ(p.color[2], 1.0f);
    }

    for (int f = 0; f < 30; ++f) pool.step(s, kOrigin, 0, 0.01f);  // 0.3 s
    ASSERT_EQ(pool.live(), 40u) << "nobody dies before 75 % of the lifetime";
    Vec3 mean{};
    for (const ParticleInstance& p : instances(pool)) {
        // Straight out from the sphere: the start radius plus the way flown.
        const float d = distance(centre_of(p), kOrigin) - 0.5f;
        // Speeds lie between half and all of the setting, so after 0.3 s at 4 units a second the
        // way flown is between 0.6 and 1.2.
        EXPECT_GE(d, 0.5f * 4.0f * 0.3f - 1e-4f);
        EXPECT_LE(d, 4.0f * 0.3f + 1e-4f);
        EXPECT_LT(p.size, 0.2f);
        EXPECT_GT(p.size, 0.4f * 0.2f);
        EXPECT_FLOAT_EQ(p.color[3], 0.8f) << "full colour for the first half of its life";
        mean = mean + (centre_of(p) - kOrigin) * (1.0f / 40.0f);
    }
    // If all had gone the same way, the mean would lie at least 0.5 + 0.6 = 1.1 from the origin.
    EXPECT_LT(length(mean), 0.5f) << "spread all round, not in one direction";

    for (int f = 0; f < 60; ++f) pool.step(s, kOrigin, 0, 0.01f);  // 0.9 s
    // At 0.9 s the particles with shorter lives are already gone, while none may outlast the full
    // second.
    EXPECT_LT(pool.live(), 40u);
    for (const ParticleInstance& p : instances(pool)) EXPECT_LT(p.color[3], 0.8f * 0.7f) << "fading out";
    for (int f = 0; f < 11; ++f) pool.step(s, kOrigin, 0, 0.01f);  // past 1 s
    EXPECT_EQ(pool.live(), 0u);
}

TEST(ParticlePoolTest, GravityPullsDownAndEveryBurstCounts) {
    ParticlePool pool(1);
    ParticleSettings s = burst_of(3);
    s.speed = 0.0f;
    s.gravity = 9.0f;
    pool.step(s, kOrigin, 2, 0.0f);
    EXPECT_EQ(pool.live(), 6u) << "two bursts of three";
    for (int f = 0; f < 50; ++f) pool.step(s, kOrigin, 0, 0.01f);
    for (const ParticleInstance& p : instances(pool)) {
        // Half of g t^2 = 1.125 at t = 0.5; stepping adds at most g t dt.
        EXPECT_NEAR(p.position[1], kOrigin.y - 1.125f, 0.05f);
        EXPECT_FLOAT_EQ(p.position[0], kOrigin.x);
    }
}

struct RateCase {
    const char* name;
    float dt;
};

class ParticleRateTest : public ::testing::TestWithParam<RateCase> {};

// The count owed from one step is carried to the next, so the number made
// depends on the time passed, not on how it is cut into frames.
TEST_P(ParticleRateTest, SteadyEmissionMakesRateTimesTimeWhateverTheFrameTime) {
    ParticlePool pool(3);
    ParticleSettings s = burst_of(0);
    s.rate = 37.0f;
    // Nobody dies within the run, so the live count equals the number made.
    s.lifetime = 100.0f;
    const float dt = GetParam().dt;
    const int steps = static_cast<int>(std::lround(1.2 / static_cast<double>(dt)));
    for (int f = 0; f < steps; ++f) pool.step(s, kOrigin, 0, dt);
    // The expected count uses the time really stepped, not 1.2 s: frames of 0.25 s round to five
    // steps, or 1.25 s, which makes 46.25 particles due.
    EXPECT_NEAR(static_cast<double>(pool.live()), 37.0 * steps * static_cast<double>(dt), 1.0);
    // Spread over each step: nobody is further out than the time since it left allows.
    float nearest = 1e9f;
    for (const ParticleInstance& p : instances(pool)) nearest = std::min(nearest, distance(centre_of(p), kOrigin));
    // At 37 a second the interval is 0.027 s, which at speed 4 is 0.108 units. Releasing
    // everything at the start of a 0.25 s frame would leave even the slowest 0.5 units out.
    EXPECT_LT(nearest, s.speed * (1.0f / 37.0f) + 1e-4f) << "the newest one left at most one interval ago";
}

const RateCase kRates[] = {
    {"At60Fps", 1.0f / 60.0f}, {"At30Fps", 1.0f / 30.0f}, {"TenthSecondFrames", 0.1f}, {"QuarterSecondFrames", 0.25f}};
INSTANTIATE_TEST_SUITE_P(Pool, ParticleRateTest, ::testing::ValuesIn(kRates), test::CaseName{});

TEST(ParticlePoolTest, TheSameSeedGivesTheSameParticlesAndAnotherDiffers) {
    const auto run = [](std::uint64_t seed) {
        ParticlePool pool(seed);
        ParticleSettings s = burst_of(10);
        s.rate = 20.0f;
        pool.step(s, kOrigin, 1, 0.0f);
        for (int f = 0; f < 20; ++f) pool.step(s, kOrigin, 0, 1.0f / 60.0f);
        std::vector<float> xs;
        for (const ParticleInstance& p : instances(pool)) xs.push_back(p.position[0]);
        return xs;
    };
    // Exact equality of floats is right here, since both runs do the same arithmetic in the same
    // order.
    EXPECT_EQ(run(5), run(5));
    EXPECT_NE(run(5), run(6));
}

TEST(ParticlePoolTest, NeverHoldsMoreThanItsLimit) {
    ParticlePool pool(2);
    ParticleSettings s = burst_of(700);
    s.rate = 1e6f;
    // Two bursts of 700 and half a second at a million per second ask for 501,400 particles in one
    // step, so both ways of emitting press against the limit.
    pool.step(s, kOrigin, 2, 0.5f);
    EXPECT_EQ(pool.live(), ParticlePool::kMaxParticles);
    pool.reset(2);
    EXPECT_EQ(pool.live(), 0u);
}

}  // namespace
}  // namespace ga::gfx
