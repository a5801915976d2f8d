// Particle emitters as the scene gatherer draws them: one batch each, bursts
// shown once, stepped by scene time, and never a draw from the game's
// shared generator.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render_gl/scene_gather.hpp"
#include "platform/rendering.hpp"
#include "platform/scenes.hpp"
#include "scene_fixture.hpp"

namespace ga::gfx {
namespace {

constexpr const char* kSparkScene = R"({"name": "Sparks", "buildIndex": 1, "objects": [
  {"name": "Eye", "position": [0, 0, -10], "components": [{"type": "Camera", "main": true}]},
  {"name": "Pop", "position": [1, 2, 3], "components": [{"type": "ParticleEmitter", "burst": 12,
     "lifetime": 0.5, "speed": 1, "size": 0.2, "color": [1, 0, 0, 1]}]},
  {"name": "Fountain", "position": [-1, 0, 0], "components": [{"type": "ParticleEmitter", "rate": 60,
     "burst": 0, "lifetime": 2, "speed": 0.5, "gravity": 1}]},
  {"name": "Hidden", "active": false, "components": [{"type": "ParticleEmitter", "burst": 5}]}
]})";

class ParticleGatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.add_scene(kSparkScene));
        scene = &world.load("Sparks");
    }
    ParticleEmitter& emitter(const char* path) { return world.component<ParticleEmitter>(path); }
    void frame_and_gather() {
        world.engine->run_frame(1.0f / 60.0f);
        gatherer.gather(*scene, world.ui(), list);
    }
    // The batch whose first particle is nearest to `origin`, if it is within `reach`.
    const ParticleBatch* batch_near(const Vec3& origin, float reach) const {
        const ParticleBatch* best = nullptr;
        float best_d = reach;
        for (const ParticleBatch& b : list.particle_batches) {
            const ParticleInstance& p = list.particles[b.first];
            const float d = distance(Vec3{p.position[0], p.position[1], p.position[2]}, origin);
            if (d <= best_d) {
                best_d = d;
                best = &b;
            }
        }
        return best;
    }

    test::SceneFixture world;
    Scene* scene = nullptr;
    SceneGatherer gatherer{nullptr, nullptr};
    DrawList list;
};

TEST_F(ParticleGatherTest, EachEmitterIsOneBatchAndABurstShowsOnceThenFades) {
    frame_and_gather();
    EXPECT_TRUE(list.particles.empty()) << "no time has passed for the emitters yet";
    frame_and_gather();
    ASSERT_EQ(list.particle_batches.size(), 1u) << "only the steady fountain has particles yet";

    emitter("Pop").emit_burst();
    frame_and_gather();
    ASSERT_EQ(list.particle_batches.size(), 2u);
    const ParticleBatch* pop = batch_near({1, 2, 3}, 1e-4f);
    ASSERT_NE(pop, nullptr) << "the burst leaves the emitter's world position";
    EXPECT_EQ(pop->count, 12u);
    const ParticleInstance& first = list.particles[pop->first];
    EXPECT_FLOAT_EQ(first.color[0], 1.0f);
    EXPECT_FLOAT_EQ(first.color[1], 0.0f);
    EXPECT_FLOAT_EQ(first.size, 0.2f);
    std::uint32_t total = 0;
    for (const ParticleBatch& b : list.particle_batches) total += b.count;
    EXPECT_EQ(total, list.particles.size()) << "batches cover the instances";

    frame_and_gather();
    pop = batch_near({1, 2, 3}, 0.1f);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->count, 12u) << "no second burst without a second request";

    for (int f = 0; f < 31; ++f) frame_and_gather();
    EXPECT_EQ(list.particle_batches.size(), 1u) << "half a second later the burst is gone";
}

TEST_F(ParticleGatherTest, BurstsAskedForWhileHiddenAreDroppedThoseOfTheFrameItShowsAreKept) {
    emitter("Hidden").emit_burst();
    emitter("Hidden").emit_burst();
    frame_and_gather();
    frame_and_gather();
    world.engine->run_frame(1.0f / 60.0f);
    world.find("Hidden").set_active(true);
    emitter("Hidden").emit_burst();
    gatherer.gather(*scene, world.ui(), list);
    const ParticleBatch* hidden = batch_near({0, 0, 0}, 1e-4f);
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(hidden->count, 5u) << "one burst of five, not three";
    EXPECT_EQ(list.particle_batches.size(), 2u) << "the fountain and the one shown";

    world.find("Hidden").set_active(false);
    frame_and_gather();
    EXPECT_EQ(list.particle_batches.size(), 1u) << "switched off, its particles go with it";
}

TEST_F(ParticleGatherTest, ParticlesMoveWithSceneTimeNotWithHowOftenTheyAreGathered) {
    frame_and_gather();
    frame_and_gather();
    const std::vector<ParticleInstance> once = list.particles;
    gatherer.gather(*scene, world.ui(), list);
    ASSERT_EQ(list.particles.size(), once.size());
    for (std::size_t i = 0; i < once.size(); ++i) {
        EXPECT_FLOAT_EQ(list.particles[i].position[1], once[i].position[1]) << "no time passed, nothing moved";
    }
}

// Two engines with one seed: the one whose particles are drawn every frame
// still draws the same numbers from its shared generator as the one never drawn.
TEST(ParticleGeneratorTest, DrawingParticlesLeavesTheSharedGeneratorAlone) {
    test::SceneFixture drawn;
    test::SceneFixture headless;
    for (test::SceneFixture* w : {&drawn, &headless}) {
        ASSERT_TRUE(w->add_scene(kSparkScene));
        w->load("Sparks");
    }
    SceneGatherer gatherer{nullptr, nullptr};
    DrawList list;
    for (int f = 0; f < 90; ++f) {
        for (test::SceneFixture* w : {&drawn, &headless}) {
            if (f % 10 == 0) w->component<ParticleEmitter>("Pop").emit_burst();
            w->engine->run_frame(1.0f / 60.0f);
        }
        gatherer.gather(*drawn.engine->active_scene(), drawn.ui(), list);
    }
    EXPECT_FALSE(list.particles.empty());
    EXPECT_EQ(drawn.engine->random().next_u32(), headless.engine->random().next_u32());
}

}  // namespace
}  // namespace ga::gfx
