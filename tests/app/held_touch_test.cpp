// The life of a finger moved by steps: what each frame delivers after a
// sequence of touch and release steps.
#include "app/held_touch.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/case_name.hpp"

namespace ga {
namespace {

// A step, or "|" for a frame boundary.
struct Step {
    char what;  // 't' touch, 'r' release, '|' a frame
    TouchPhase phase = TouchPhase::began;
    float x = 0;
};
// A touch given no x lands at 10, which is where the many "@10" entries in the expected frames
// come from.
Step touch(TouchPhase p, float x = 10) { return {'t', p, x}; }
Step release() { return {'r'}; }
constexpr Step kFrame{'|'};

struct LifeCase {
    const char* name;
    std::vector<Step> steps;
    // Per frame: the phase delivered and its x, or "-" for no touch.
    std::vector<std::string> frames;
};

// Shows the first touch only, with x cut to a whole number, so a move to 30 reads "moved@30". The
// names are looked up by the phase's numeric value, so their order has to follow the enumerators
// of TouchPhase.
std::string shown(std::span<const Touch> t) {
    if (t.empty()) return "-";
    static const char* kNames[] = {"began", "moved", "stationary", "ended", "cancelled"};
    return std::string(kNames[static_cast<int>(t[0].phase)]) + "@" + std::to_string(static_cast<int>(t[0].position.x));
}

class HeldTouchLife : public ::testing::TestWithParam<LifeCase> {};

// Touch and release steps only talk to the finger; next_frame is called at a '|' and its answer is
// recorded. A case therefore needs as many expected frames as it has boundaries, or the comparison
// of the two lists fails.
TEST_P(HeldTouchLife, EachFrameDeliversWhatTheRuleSays) {
    HeldTouch finger;
    std::vector<std::string> got;
    for (const Step& s : GetParam().steps) {
        if (s.what == 't') finger.touch({s.x, 5}, s.phase);
        if (s.what == 'r') finger.release();
        if (s.what == '|') got.push_back(shown(finger.next_frame()));
    }
    EXPECT_EQ(got, GetParam().frames);
}

using P = TouchPhase;
// In StepsBetweenTheSameFramesGetAFrameEach three steps come before the first of four boundaries,
// and they are delivered one a frame as began@1, moved@2 and ended@2, then "-". The release brings
// no position of its own and takes the x of the last touch.
const LifeCase kLives[] = {
    {"BeganOnceThenStationaryUntilReleased",
     {touch(P::began), kFrame, kFrame, kFrame, release(), kFrame, kFrame},
     {"began@10", "stationary@10", "stationary@10", "ended@10", "-"}},
    {"MovedStaysMovedUntilChanged",
     {touch(P::began), kFrame, touch(P::moved, 30), kFrame, kFrame, touch(P::stationary, 30), kFrame},
     {"began@10", "moved@30", "moved@30", "stationary@30"}},
    {"EndedIsDeliveredOnceThenLifts",
     {touch(P::began), kFrame, touch(P::ended, 40), kFrame, kFrame},
     {"began@10", "ended@40", "-"}},
    {"CancelledIsDeliveredOnceThenLifts",
     {touch(P::began), kFrame, touch(P::cancelled), kFrame, kFrame},
     {"began@10", "cancelled@10", "-"}},
    {"ReleaseEndsAtTheLastPosition",
     {touch(P::began), kFrame, touch(P::moved, 70), kFrame, release(), kFrame},
     {"began@10", "moved@70", "ended@70"}},
    {"ReleaseWhileUpDoesNothing",
     {release(), kFrame, touch(P::ended), release(), kFrame, kFrame},
     {"-", "ended@10", "-"}},
    {"StepsBetweenTheSameFramesGetAFrameEach",
     {touch(P::began, 1), touch(P::moved, 2), release(), kFrame, kFrame, kFrame, kFrame},
     {"began@1", "moved@2", "ended@2", "-"}},
    {"TouchAgainAfterALift",
     {touch(P::began), kFrame, release(), kFrame, touch(P::began, 20), kFrame, kFrame},
     {"began@10", "ended@10", "began@20", "stationary@20"}},
};

INSTANTIATE_TEST_SUITE_P(Script, HeldTouchLife, ::testing::ValuesIn(kLives), test::CaseName{});

}  // namespace
}  // namespace ga
