/*
 * Plays scripted touch events into a TouchTracker frame by frame and compares the phases it
 * reports. Each frame calls begin_frame(), feeds its events and then reads touches(). A touch
 * shows one phase per frame, so a release that comes in the frame of its press is held back and
 * shown in the next one.
 */
#include "engine/window_sdl/touch_tracker.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/case_name.hpp"

namespace ga::platform_sdl {
namespace {

// One scripted event: p press, m move, r release, c cancel, C cancel all.
struct Op {
    char kind;
    // Left out of most scripts, the position is then (0, 0), so a press and a release without
    // coordinates happen at the same place.
    std::int64_t id = 0;
    float x = 0, y = 0;
};

struct TouchCase {
    std::string name;
    std::vector<std::vector<Op>> frames;
    std::vector<std::string> expected;  // per frame: "id:phase" in the order touches went down
};

const char* phase_name(TouchPhase p) {
    switch (p) {
        case TouchPhase::began: return "began";
        case TouchPhase::moved: return "moved";
        case TouchPhase::stationary: return "stationary";
        case TouchPhase::ended: return "ended";
        case TouchPhase::cancelled: return "cancelled";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "?";
}

// No touches give an empty string, which is how the scripts write a frame in which nothing is
// down.
std::string describe(const std::vector<TouchPoint>& touches) {
    std::ostringstream s;
    for (std::size_t i = 0; i < touches.size(); ++i) {
        s << (i ? " " : "") << touches[i].id << ":" << phase_name(touches[i].phase);
    }
    return s.str();
}

void run(TouchTracker& tracker, const std::vector<Op>& frame) {
    // Must come before the events: it moves the touches on from the last frame and brings up
    // events that were held back.
    tracker.begin_frame();
    for (const Op& op : frame) {
        switch (op.kind) {
            case 'p': tracker.press(op.id, {op.x, op.y}); break;
            case 'm': tracker.move(op.id, {op.x, op.y}); break;
            case 'r': tracker.release(op.id, {op.x, op.y}); break;
            case 'c': tracker.cancel(op.id); break;
            case 'C': tracker.cancel_all(); break;
            // FAIL returns from this function only, so the remaining events of the frame are
            // dropped but the caller goes on.
            default: FAIL() << "bad op " << op.kind;
        }
    }
}

std::vector<TouchCase> touch_cases() {
    // In second_tap_in_the_frame_of_the_release, frame 1 gets both a release and a new press. It
    // shows only the end; the new press begins in frame 2 and is stationary in frame 3. In the
    // first script the second move goes to the same place, (5, 0), and so counts as stationary.
    return {
        {"press_hold_move_release",
         {{{'p', 1}}, {}, {{'m', 1, 5, 0}}, {{'m', 1, 5, 0}}, {{'r', 1, 6, 0}}, {}},
         {"1:began", "1:stationary", "1:moved", "1:stationary", "1:ended", ""}},
        {"tap_within_one_frame_still_shows_both_phases", {{{'p', 1}, {'r', 1}}, {}, {}}, {"1:began", "1:ended", ""}},
        {"press_move_release_within_one_frame",
         {{{'p', 1}, {'m', 1, 3, 3}, {'r', 1, 4, 4}}, {}},
         {"1:began", "1:ended"}},
        {"second_tap_in_the_frame_of_the_release",
         {{{'p', 1}}, {{'r', 1}, {'p', 1}}, {}, {}},
         {"1:began", "1:ended", "1:began", "1:stationary"}},
        {"fingers_are_independent",
         {{{'p', 1}}, {{'p', 2}, {'m', 1, 1, 1}}, {{'r', 1}}, {}},
         {"1:began", "1:moved 2:began", "1:ended 2:stationary", "2:stationary"}},
        {"motion_and_release_without_press_are_ignored", {{{'m', 1, 2, 2}}, {{'r', 1}}}, {"", ""}},
        {"cancel_then_gone", {{{'p', 7}}, {{'c', 7}}, {}}, {"7:began", "7:cancelled", ""}},
        {"cancel_all_ends_every_touch",
         {{{'p', 1}, {'p', 2}}, {{'C'}}, {}},
         {"1:began 2:began", "1:cancelled 2:cancelled", ""}},
        {"cancel_all_right_after_a_press", {{{'p', -1}, {'C'}}, {}, {}}, {"-1:began", "-1:cancelled", ""}},
        {"moves_after_a_held_release_do_not_revive",
         {{{'p', 1}, {'r', 1}, {'m', 1, 9, 9}}, {}},
         {"1:began", "1:ended"}},
        {"press_of_a_touch_already_down_moves_it",
         {{{'p', 1, 0, 0}}, {{'p', 1, 4, 0}}, {}},
         {"1:began", "1:moved", "1:stationary"}},
    };
}

class TouchPhases : public ::testing::TestWithParam<TouchCase> {};

TEST_P(TouchPhases, FollowTheScript) {
    const TouchCase& c = GetParam();
    // The loop indexes expected by frame, so a script with a missing row has to stop here.
    ASSERT_EQ(c.frames.size(), c.expected.size());
    TouchTracker tracker;
    for (std::size_t f = 0; f < c.frames.size(); ++f) {
        run(tracker, c.frames[f]);
        EXPECT_EQ(describe(tracker.touches()), c.expected[f]) << "frame " << f;
    }
}

INSTANTIATE_TEST_SUITE_P(Scripts, TouchPhases, ::testing::ValuesIn(touch_cases()), ga::test::CaseName{});

// The move comes in the frame of the press, so the touch may still show as began, but its position
// is already the newer one. The release also carries a position, which the ended touch must show.
TEST(TouchTracker, PositionsFollowTheLatestEvent) {
    TouchTracker t;
    run(t, {{'p', 3, 10, 20}, {'m', 3, 11, 21}});
    ASSERT_EQ(t.touches().size(), 1u);
    EXPECT_EQ(t.touches()[0].position_px, (Vec2{11, 21}));
    run(t, {{'r', 3, 15, 25}});
    EXPECT_EQ(t.touches()[0].position_px, (Vec2{15, 25}));
}

TEST(TouchTracker, IsDownCountsEventsHeldForTheNextFrame) {
    TouchTracker t;
    run(t, {{'p', 1}});
    EXPECT_TRUE(t.is_down(1));
    // Comes after the frame's press, so the phase change waits for the next frame while is_down()
    // answers for the latest event at once.
    t.release(1, {});
    EXPECT_FALSE(t.is_down(1)) << "released, though the game sees it next frame";
    run(t, {{'p', 2}});
    t.release(2, {});
    // Release and press of touch 2 are both held back; the last one counts, so the touch is down.
    t.press(2, {});
    EXPECT_TRUE(t.is_down(2));
    EXPECT_FALSE(t.is_down(5));
}

}  // namespace
}  // namespace ga::platform_sdl
