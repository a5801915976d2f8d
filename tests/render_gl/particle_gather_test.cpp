// Particle emitters as the scene gatherer draws them: one batch each, bursts
// shown once, stepped by scene time, and never a draw from the game's
// shared generator.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render_gl/scene_gather.hpp"
#include "platform/rendering.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"
#include "scene_fixture.hpp"
#include "support/case_name.hpp"

namespace ga::gfx {
namespace {

// Fountain's rate of 60 makes one particle due in each 1/60 s frame. Pop has a burst size but no
// rate, so it shows nothing until a test asks for a burst. Hidden starts inactive and has no
// position, which puts it at the world origin, one unit from Fountain.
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
    // The frame runs first so that scene time has moved on when the gatherer looks at it. Each
    // gather leaves only its own result in `list`, so pointers and indices taken from an earlier
    // gather must not be used after this call.
    void frame_and_gather() {
        world.engine->run_frame(1.0f / 60.0f);
        gatherer.gather(*scene, world.ui(), list);
    }
    // The batch whose first particle is nearest to `origin`, if it is within `reach`.
    const ParticleBatch* batch_near(const Vec3& origin, float reach) const {
        // `best_d` starts at `reach`, so a batch further away than that can't win and the result
        // stays null. Only the first particle of each batch is measured, which presumes that a
        // listed batch holds at least one. The pointer refers into `list`.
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
    // One gatherer serves the whole test, because what it shows depends on its earlier gathers:
    // the very first one draws no particles at all.
    SceneGatherer gatherer{nullptr, nullptr};
    DrawList list;
};

TEST_F(ParticleGatherTest, EachEmitterIsOneBatchAndABurstShowsOnceThenFades) {
    frame_and_gather();
    EXPECT_TRUE(list.particles.empty()) << "no time has passed for the emitters yet";
    frame_and_gather();
    // One frame of 1/60 s at 60 particles a second makes one particle, so Fountain has its batch.
    // Pop has not been asked for a burst and adds none.
    ASSERT_EQ(list.particle_batches.size(), 1u) << "only the steady fountain has particles yet";

    emitter("Pop").emit_burst();
    frame_and_gather();
    ASSERT_EQ(list.particle_batches.size(), 2u);
    // The tiny reach holds only while the burst has not moved: at speed 1, a single frame of
    // flight would already carry a particle up to 0.017 away.
    const ParticleBatch* pop = batch_near({1, 2, 3}, 1e-4f);
    ASSERT_NE(pop, nullptr) << "the burst leaves the emitter's world position";
    EXPECT_EQ(pop->count, 12u);
    const ParticleInstance& first = list.particles[pop->first];
    EXPECT_FLOAT_EQ(first.color[0], 1.0f);
    EXPECT_FLOAT_EQ(first.color[1], 0.0f);
    EXPECT_FLOAT_EQ(first.size, 0.2f);
    // Comparing the sum of the counts with the number of instances catches particles that no batch
    // draws, as well as ranges that are too long.
    std::uint32_t total = 0;
    for (const ParticleBatch& b : list.particle_batches) total += b.count;
    EXPECT_EQ(total, list.particles.size()) << "batches cover the instances";

    frame_and_gather();
    // The reach is wider now, since the particles have flown for a frame. `pop` has to be looked
    // up again because the gather refilled the list it pointed into.
    pop = batch_near({1, 2, 3}, 0.1f);
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(pop->count, 12u) << "no second burst without a second request";

    // With the frame above this makes 32 frames, about 0.533 s, which is just past Pop's lifetime
    // of 0.5 s. Fountain's batch is the one left.
    for (int f = 0; f < 31; ++f) frame_and_gather();
    EXPECT_EQ(list.particle_batches.size(), 1u) << "half a second later the burst is gone";
}

TEST_F(ParticleGatherTest, BurstsAskedForWhileHiddenAreDroppedThoseOfTheFrameItShowsAreKept) {
    // These two requests are followed by gathers in which the object is still inactive, so they
    // must be forgotten and not saved up for when it appears.
    emitter("Hidden").emit_burst();
    emitter("Hidden").emit_burst();
    frame_and_gather();
    frame_and_gather();
    // The frame and the gather are called separately here so that the object can be switched on
    // and asked for a burst between them. That puts the request in the same frame as its first
    // showing, the case that must be kept.
    world.engine->run_frame(1.0f / 60.0f);
    world.find("Hidden").set_active(true);
    emitter("Hidden").emit_burst();
    gatherer.gather(*scene, world.ui(), list);
    // Hidden sits at the origin and Fountain's particles leave from a point one unit away, so this
    // reach can't pick the wrong batch.
    const ParticleBatch* hidden = batch_near({0, 0, 0}, 1e-4f);
    ASSERT_NE(hidden, nullptr);
    // Had the two earlier requests been kept as well, three bursts of five would give 15.
    EXPECT_EQ(hidden->count, 5u) << "one burst of five, not three";
    EXPECT_EQ(list.particle_batches.size(), 2u) << "the fountain and the one shown";

    world.find("Hidden").set_active(false);
    frame_and_gather();
    EXPECT_EQ(list.particle_batches.size(), 1u) << "switched off, its particles go with it";
}

TEST_F(ParticleGatherTest, ParticlesMoveWithSceneTimeNotWithHowOftenTheyAreGathered) {
    frame_and_gather();
    frame_and_gather();
    // A copy is needed, since the next gather writes into the same list.
    const std::vector<ParticleInstance> once = list.particles;
    // Gathering again without running a frame leaves scene time where it was. A gatherer that
    // stepped by call would make another Fountain particle, which the size check catches, and
    // would let gravity change the heights compared below.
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
            // Both worlds get the same requests and the same frames, so being gathered is the only
            // difference between them. Asking at frames 0, 10 and so on up to 80 gives nine
            // bursts.
            if (f % 10 == 0) w->component<ParticleEmitter>("Pop").emit_burst();
            w->engine->run_frame(1.0f / 60.0f);
        }
        gatherer.gather(*drawn.engine->active_scene(), drawn.ui(), list);
    }
    // Without this check the comparison below could pass simply because nothing was ever drawn.
    EXPECT_FALSE(list.particles.empty());
    // The next number shows whether the two generators are still in step: one extra draw by the
    // gatherer would shift the sequence of the first.
    EXPECT_EQ(drawn.engine->random().next_u32(), headless.engine->random().next_u32());
}

// Canvas particles: a highlight's sparks, drawn in the UI in its element's frame.
constexpr const char* kShopScene = R"({"name": "Shop", "buildIndex": 0, "objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Item", "components": [{"type": "UiRect", "anchoredPosition": [100, 50], "sizeDelta": [90, 90]},
                                    {"type": "Image", "color": [0, 0, 1, 1]}], "children": [
      {"name": "Sparks", "components": [{"type": "Image", "color": [1, 1, 0, 1]},
          {"type": "UiParticleEmitter", "burst": 6, "speed": 0, "radius": 40, "size": 10, "lifetime": 1,
           "color": [1, 0.5, 0, 1]}], "children": [
        {"name": "Badge", "components": [{"type": "UiRect", "sizeDelta": [20, 20]},
                                         {"type": "Image", "color": [0, 1, 0, 1]}]}]}]},
    {"name": "Over", "components": [{"type": "UiRect", "sizeDelta": [50, 50]}, {"type": "Image"}]}]}
]})";

class UiParticleGatherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.add_scene(kShopScene));
        scene = &world.load("Shop");
    }
    UiParticleEmitter& sparks() { return world.component<UiParticleEmitter>("Canvas/Item/Sparks"); }
    // The UI is laid out for `screen` after the frame has run, so one scene can be gathered at
    // several canvas scales.
    void frame_and_gather(Vec2 screen = {1280, 720}) {
        world.engine->run_frame(1.0f / 60.0f);
        gatherer.gather(*scene, world.ui(screen), list);
    }
    // A burst shown: the emitter is drawn once first, so the burst is not
    // one asked for before it ever showed.
    void burst(Vec2 screen = {1280, 720}) {
        frame_and_gather(screen);
        sparks().emit_burst();
        frame_and_gather(screen);
    }
    // Particles without a sprite are recognised by their `round` flag. The pointers lead into
    // `list.ui_quads`, so this must be called again after every gather.
    std::vector<const UiQuad*> dots() const {
        std::vector<const UiQuad*> out;
        for (const UiQuad& q : list.ui_quads)
            if (q.round) out.push_back(&q);
        return out;
    }
    // Exact float comparison works because the tests look for the very values written in the
    // scene. Round quads are skipped so that a particle is never taken for an image, alpha is
    // ignored, and the first match wins.
    const UiQuad* quad_of_color(const Color& c) const {
        for (const UiQuad& q : list.ui_quads)
            if (!q.round && q.color.r == c.r && q.color.g == c.g && q.color.b == c.b) return &q;
        return nullptr;
    }
    // An element missing from the layout gives (0, 0) instead of a failure, so a wrong path shows
    // up as a wrong distance.
    Vec2 centre_of(const char* path, Vec2 screen = {1280, 720}) {
        const UiElement* e = world.ui(screen).find(world.find(path));
        return e == nullptr ? Vec2{} : Vec2{0.5f * (e->box.x0 + e->box.x1), 0.5f * (e->box.y0 + e->box.y1)};
    }
    static Vec2 centre_of(const UiQuad& q) { return {q.x + 0.5f * q.w, q.y + 0.5f * q.h}; }

    test::SceneFixture world;
    Scene* scene = nullptr;
    SceneGatherer gatherer{nullptr, nullptr};
    DrawList list;
};

struct CanvasScale {
    std::string name;
    Vec2 screen;
    float pixels_per_unit;
};

class UiParticleScaleTest : public UiParticleGatherTest, public ::testing::WithParamInterface<CanvasScale> {};

TEST_P(UiParticleScaleTest, ABurstLeavesTheRectsCentreAndScalesWithTheCanvas) {
    const CanvasScale& c = GetParam();
    burst(c.screen);
    const std::vector<const UiQuad*> d = dots();
    ASSERT_EQ(d.size(), 6u);
    const Vec2 centre = centre_of("Canvas/Item/Sparks", c.screen);
    for (const UiQuad* q : d) {
        // Seen straight on, a start `radius` out in 3D lies within it on the screen.
        const Vec2 at = centre_of(*q);
        // The radius is in canvas units: 40 units allow 40 pixels on the reference screen and 80
        // on the one twice as large. The factor 1.001 absorbs rounding.
        EXPECT_LE(std::hypot(at.x - centre.x, at.y - centre.y), 40.0f * c.pixels_per_unit * 1.001f);
        EXPECT_NEAR(q->w, 10.0f * c.pixels_per_unit, 0.1f * c.pixels_per_unit) << "a sixtieth of its life old";
        EXPECT_EQ(q->texture, -1);
        // Green 0.5 is the emitter's own colour; the image on the same object has green 1.
        EXPECT_FLOAT_EQ(q->color.g, 0.5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, UiParticleScaleTest,
                         ::testing::Values(CanvasScale{"Reference", {1280, 720}, 1.0f},
                                           CanvasScale{"TwiceAsLarge", {2560, 1440}, 2.0f}),
                         test::CaseName{});

TEST_F(UiParticleGatherTest, DrawnOverTheirImageUnderTheirChildrenAndLaterElements) {
    burst();
    const UiQuad* own = quad_of_color({1, 1, 0, 1});
    const UiQuad* badge = quad_of_color({0, 1, 0, 1});
    // Over's image is the only one given no colour, so it is the white one.
    const UiQuad* over = quad_of_color({1, 1, 1, 1});
    ASSERT_TRUE(own != nullptr && badge != nullptr && over != nullptr);
    for (const UiQuad* q : dots()) {
        EXPECT_GT(q->order, own->order);
        EXPECT_LT(q->order, badge->order);
        EXPECT_LT(q->order, over->order);
    }
}

TEST_F(UiParticleGatherTest, TheyFallDownTheScreenAndMoveWithTheirRect) {
    // With speed and radius both 0 the particles start at the rect's centre and only gravity moves
    // them.
    sparks().radius = 0;
    sparks().gravity = 200;
    burst();
    for (int f = 0; f < 30; ++f) frame_and_gather();
    std::vector<const UiQuad*> d = dots();
    ASSERT_EQ(d.size(), 6u);
    const Vec2 before = centre_of(*d[0]);
    // Half of 200 times 0.5 squared is 25 units, well past the 10 asked for. Screen y grows
    // upwards here, so falling makes it smaller.
    EXPECT_LT(before.y, centre_of("Canvas/Item/Sparks").y - 10.0f) << "half a second under 200 units/s2";

    world.component<UiRect>("Canvas/Item").anchoredPosition = {300, 50};
    gatherer.gather(*scene, world.ui(), list);  // no time passes
    // The gather above refilled the quads, so the old pointers are dropped. `before` is a value
    // and stays usable.
    d = dots();
    ASSERT_EQ(d.size(), 6u);
    EXPECT_NEAR(centre_of(*d[0]).x - before.x, 200.0f, 0.01f) << "the rect moved 200 units right";
    EXPECT_NEAR(centre_of(*d[0]).y, before.y, 0.01f);
}

TEST_F(UiParticleGatherTest, WithASpriteEachParticleIsThatPicture) {
    world.add_sprite(test::solid_sprite("Spark", 4, 4, {1, 1, 1, 1}, {1, 1, 1, 1}));
    sparks().sprite = world.assets.find_sprite("Spark");
    burst();
    EXPECT_TRUE(dots().empty());
    std::size_t sparks_drawn = 0;
    // Sprite particles are not round, so they are counted by their green of 0.5, which no image in
    // this scene has.
    for (const UiQuad& q : list.ui_quads) sparks_drawn += q.color.g == 0.5f ? 1 : 0;
    EXPECT_EQ(sparks_drawn, 6u);
}

}  // namespace
}  // namespace ga::gfx
