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

INSTANTIATE_TEST_SUITE_P(Play, FrameClockTest, ::testing::ValuesIn(kTicks),
                         test::CaseName{});

TEST(FrameClockTest, EachTickCountsFromTheLastAndARestartDropsThePausedTime) {
    const FrameClock::TimePoint t0{};
    FrameClock clock(t0);
    EXPECT_NEAR(clock.tick(t0 + milliseconds(20)), 0.020f, 1e-6f);
    EXPECT_NEAR(clock.tick(t0 + milliseconds(50)), 0.030f, 1e-6f);
    // Paused for a minute: no jump when play goes on.
    clock.restart(t0 + milliseconds(60050));
    EXPECT_NEAR(clock.tick(t0 + milliseconds(60060)), 0.010f, 1e-6f);
}

TEST(ScreenshotNameTest, DateAndTimeWithLeadingZeros) {
    std::tm t{};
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
