// Whatever time a frame is asked to take, every step sees a playable one:
// at most FrameTime::kMaxDelta. A time that is not a finite positive number
// is a caller's fault: checked builds stop at it naming the value; without
// checks it plays as 0 (or kMaxDelta for +infinity). An infinite or NaN time
// once hung the physics loop for ever.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/checks.hpp"
#include "platform/frame.hpp"
#include "support/case_name.hpp"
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
    int physics_steps;       // in that one frame, after a frame of 0.02 s
    const char* shown = "";  // how a check shows the requested time
};

const FrameTimeCase kPlayable[] = {
    {"sixtieth", 1.0f / 60.0f, 1.0f / 60.0f, 0},
    {"quarter", 0.25f, 0.25f, 12},
    {"one_second", 1.0f, 0.25f, 12},
    {"beyond_float_range", std::numeric_limits<float>::max(), 0.25f, 12},
};

// No caller may ask for these.
const FrameTimeCase kMisuse[] = {
    {"infinite", std::numeric_limits<float>::infinity(), 0.25f, 12, "inf"},
    {"zero", 0.0f, 0.0f, 0, "0"},
    {"negative", -1.0f, 0.0f, 0, "-1"},
    {"nan", std::numeric_limits<float>::quiet_NaN(), 0.0f, 0, "nan"},
};

struct FrameTimeWorld {
    FrameTimeWorld() {
        world.registry.add<TimeWatcher>("TimeWatcher", [] { return std::make_unique<TimeWatcher>(); });
        world.add_scene(
            R"({"name": "S", "buildIndex": 0, "objects": [{"name": "W", "components": [{"type": "TimeWatcher"}]}]})");
        world.start();
        watcher = world.load("S", 0.02f).find("W")->get_component<TimeWatcher>();
    }
    // Runs one frame asking for c.requested and checks what every step saw.
    void expect_plays(const FrameTimeCase& c) {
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
    TestWorld world;
    TimeWatcher* watcher = nullptr;
};

class PlayableFrameTimeTest : public ::testing::TestWithParam<FrameTimeCase> {};

TEST_P(PlayableFrameTimeTest, EveryStepSeesAPlayableTime) { FrameTimeWorld().expect_plays(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Requested, PlayableFrameTimeTest, ::testing::ValuesIn(kPlayable), CaseName{});

class MisusedFrameTimeTest : public ::testing::TestWithParam<FrameTimeCase> {};

TEST_P(MisusedFrameTimeTest, StopsACheckedBuildAndPlaysSafelyWithoutChecks) {
    const FrameTimeCase& c = GetParam();
    FrameTimeWorld w;
    if constexpr (kChecksOn) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_DEATH(w.world.engine->run_frame(c.requested),
                     std::string("frame time ") + c.shown + " s is not a finite positive number");
    } else {
        w.expect_plays(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Requested, MisusedFrameTimeTest, ::testing::ValuesIn(kMisuse), CaseName{});

}  // namespace
}  // namespace ga::test
