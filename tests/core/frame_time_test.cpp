// Whatever time a frame is asked to take, every step sees a playable one:
// at most FrameTime::kMaxDelta, and 0 for a time that is not a positive
// number. An infinite or NaN time once hung the physics loop for ever.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/frame.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

class TimeWatcher : public Component {
public:
    int physics_steps = 0;
    float seen_delta = -1.0f;
    void on_physics_step() override { ++physics_steps; }
    void on_frame() override { seen_delta = services().time().delta; }
};

struct FrameTimeCase {
    const char* name;
    float requested;
    float played;
    int physics_steps;  // in that one frame, after a frame of 0.02 s
};

const FrameTimeCase kCases[] = {
    {"sixtieth", 1.0f / 60.0f, 1.0f / 60.0f, 0},
    {"quarter", 0.25f, 0.25f, 12},
    {"one_second", 1.0f, 0.25f, 12},
    {"beyond_float_range", std::numeric_limits<float>::max(), 0.25f, 12},
    {"infinite", std::numeric_limits<float>::infinity(), 0.25f, 12},
    {"zero", 0.0f, 0.0f, 0},
    {"negative", -1.0f, 0.0f, 0},
    {"nan", std::numeric_limits<float>::quiet_NaN(), 0.0f, 0},
};

class FrameTimeTest : public ::testing::TestWithParam<FrameTimeCase> {};

TEST_P(FrameTimeTest, EveryStepSeesAPlayableTime) {
    const FrameTimeCase& c = GetParam();
    TestWorld world;
    world.registry.add<TimeWatcher>("TimeWatcher", [] { return std::make_unique<TimeWatcher>(); });
    world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [{"name": "W", "components": [{"type": "TimeWatcher"}]}]})");
    world.start();
    SceneImpl& scene = world.load("S", 0.02f);
    auto* watcher = scene.find("W")->get_component<TimeWatcher>();
    const double before = world.engine->time().time;
    const int steps_before = watcher->physics_steps;

    world.engine->run_frame(c.requested);
    EXPECT_EQ(watcher->seen_delta, c.played);
    EXPECT_EQ(world.engine->time().delta, c.played);
    EXPECT_EQ(world.engine->time().time, before + static_cast<double>(c.played));
    EXPECT_EQ(watcher->physics_steps - steps_before, c.physics_steps);

    // The clocks are not poisoned: the next ordinary frame plays as usual.
    world.engine->run_frame(0.02f);
    EXPECT_EQ(watcher->seen_delta, 0.02f);
    EXPECT_TRUE(std::isfinite(world.engine->time().time));
}

INSTANTIATE_TEST_SUITE_P(Requested, FrameTimeTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace ga::test
