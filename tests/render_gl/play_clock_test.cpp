/*
 * Checks the timing of the play loop without waiting in real time, and the name given to a
 * screenshot. FrameClock turns the time points handed to it into frame lengths, so the tests
 * simply make those points up. FramePacer asks a clock for the time and sleeps on it; StepClock
 * stands in for that clock and moves only when it is told to, which makes a simulated second quick
 * and repeatable.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>

#include "app/play_clock.hpp"
#include "app/play_screenshot.hpp"
#include "support/case_name.hpp"

namespace ga {
namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

struct TickCase {
    const char* name;
    microseconds elapsed;
    float expected;
};

class FrameClockTest : public ::testing::TestWithParam<TickCase> {};

TEST_P(FrameClockTest, ElapsedTimeClampedToTheFrameLimits) {
    const FrameClock::TimePoint start{};
    FrameClock clock(start);
    EXPECT_NEAR(clock.tick(start + GetParam().elapsed), GetParam().expected, 1e-6f);
}

const TickCase kTicks[] = {
    {"SixtyHertz", microseconds(16667), 0.016667f},
    {"TwoHundredHertz", microseconds(5000), 0.005f},
    {"NoTimeAtAll", microseconds(0), FrameClock::kMinDelta},
    {"FasterThanAMillisecond", microseconds(200), FrameClock::kMinDelta},
    {"ExactlyTheLongest", microseconds(100000), 0.1f},
    {"StallOfTwoSeconds", microseconds(2000000), FrameClock::kMaxDelta},
};

INSTANTIATE_TEST_SUITE_P(Play, FrameClockTest, ::testing::ValuesIn(kTicks), test::CaseName{});

TEST(FrameClockTest, EachTickCountsFromTheLastAndARestartDropsThePausedTime) {
    const FrameClock::TimePoint t0{};
    FrameClock clock(t0);
    EXPECT_NEAR(clock.tick(t0 + milliseconds(20)), 0.020f, 1e-6f);
    // The second tick measures from the first, 50 - 20 = 30 ms, not from the start.
    EXPECT_NEAR(clock.tick(t0 + milliseconds(50)), 0.030f, 1e-6f);
    // Paused for a minute: no jump when play goes on.
    clock.restart(t0 + milliseconds(60050));
    // The restart at 60,050 ms is the new base, so 10 ms are counted. Without it the tick would
    // see the whole minute and return the longest allowed frame.
    EXPECT_NEAR(clock.tick(t0 + milliseconds(60060)), 0.010f, 1e-6f);
}

// A clock that moves only when the loop works or sleeps; a sleep wakes
// `oversleep` after the time asked for, as a real one does.
class StepClock final : public FramePacer::Clock {
public:
    FramePacer::TimePoint now() override { return t; }
    // Each call counts, even for a time already past, so `sleeps` staying at 0 means the pacer
    // never asked to sleep. A past time returns at once and adds no oversleep.
    void sleep_until(FramePacer::TimePoint until) override {
        ++sleeps;
        if (until > t) t = until + oversleep;
    }
    FramePacer::TimePoint t{};
    FramePacer::Duration oversleep{};
    int sleeps = 0;
};

struct PaceCase {
    const char* name;
    double refresh_hz;
    microseconds work;       // each frame's own time
    microseconds oversleep;  // how late each sleep wakes
    int frames_per_second;   // frames started in a simulated second
    bool sleeps;
};

class FramePacerTest : public ::testing::TestWithParam<PaceCase> {};

TEST_P(FramePacerTest, FramesStartAtMostOncePerRefreshOnASteadyCadence) {
    const PaceCase& c = GetParam();
    StepClock clock;
    FramePacer pacer(clock, FramePacer::interval_for(c.refresh_hz));
    const auto interval = pacer.interval();
    const FramePacer::TimePoint end = clock.t + std::chrono::seconds(1);
    int frames = 0;
    FramePacer::TimePoint last{};
    while (clock.t < end) {
        const FramePacer::TimePoint start = pacer.wait();
        // The first frame has no earlier start to be measured against.
        if (frames > 0) {
            EXPECT_GE(start - last, interval) << "frame " << frames << " came early";
        }
        last = start;
        ++frames;
        // The frame's own work is the only thing besides sleeping that moves the time, so the loop
        // ends after one simulated second.
        clock.t += c.work;
    }
    // One frame either way is allowed for where the last start falls against the end of the
    // second.
    EXPECT_NEAR(frames, c.frames_per_second, 1);
    EXPECT_EQ(clock.sleeps > 0, c.sleeps);
}

// In the late waking case, counting each refresh from the late wake would make a period of 16.67 +
// 1.5 ms and only about 55 frames; 60 needs a schedule that does not drift. Frames of 25 ms
// overrun every refresh, so 1000 / 25 = 40 start and no sleep is asked for.
const PaceCase kPaces[] = {
    {"IdleMenuUnknownRateIs60Hz", 0, microseconds(300), microseconds(0), 60, true},
    {"IdleMenuOn144Hz", 144, microseconds(300), microseconds(0), 144, true},
    {"LateWakingKeepsTheCadence", 60, microseconds(2000), microseconds(1500), 60, true},
    {"FramesSlowerThanARefreshNeverWait", 60, microseconds(25000), microseconds(0), 40, false},
    {"BadRateIs60Hz", -30, microseconds(300), microseconds(0), 60, true},
};

INSTANTIATE_TEST_SUITE_P(Play, FramePacerTest, ::testing::ValuesIn(kPaces), test::CaseName{});

TEST(FramePacerStallTest, AStallStartsANewCadenceWithNoCatchUpBurst) {
    StepClock clock;
    FramePacer pacer(clock, FramePacer::interval_for(60));
    pacer.wait();
    clock.t += milliseconds(500);  // a stall: the window was dragged
    const FramePacer::TimePoint after_stall = pacer.wait();
    EXPECT_EQ(after_stall, clock.t) << "the late frame starts at once";
    // About 30 refreshes were missed in the stall. Keeping the old schedule would run that many
    // frames with no wait between them.
    EXPECT_EQ(pacer.wait() - after_stall, pacer.interval()) << "and the next one a whole refresh later";
}

TEST(FramePacerStallTest, ZeroIntervalLeavesPacingToVsync) {
    StepClock clock;
    FramePacer pacer(clock, FramePacer::Duration::zero());
    for (int i = 0; i < 10; ++i) pacer.wait();
    EXPECT_EQ(clock.sleeps, 0);
}

TEST(ScreenshotNameTest, DateAndTimeWithLeadingZeros) {
    std::tm t{};
    // `tm_year` counts from 1900 and `tm_mon` from 0, so the file name must add 1900 and 1.
    t.tm_year = 2024 - 1900;
    t.tm_mon = 2;  // March
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 4;
    t.tm_sec = 9;
    EXPECT_EQ(screenshot_file_name(t), "grabarena-20240305-070409.png");
}

}  // namespace
}  // namespace ga
