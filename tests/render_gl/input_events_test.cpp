/*
 * Pushes hand-made SDL events at a real window and checks the InputEvents that poll() makes of
 * them. A test pushes events and then calls frame(), which polls once, so everything pushed in
 * between lands in the same frame. Held touches, text input and the orientation override last from
 * one poll to the next, so the order of steps within a test matters. Each test opens its own
 * window and therefore starts without them. Setup needs a display, and skips or fails when there
 * is none.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "display_env.hpp"
#include "engine/window_sdl/sdl_window.hpp"
#include "own_events.hpp"

namespace ga::platform_sdl {
namespace {

// Events are pushed into SDL's queue the way the platform would deliver
// them, then read back through poll(), one frame per poll.
class InputEventsTest : public ::testing::Test {
protected:
    // Expected positions below are worked out from this size, and its being wider than tall gives
    // the default landscape orientation.
    static constexpr int kW = 320;
    static constexpr int kH = 240;

    void SetUp() override {
        // The macro returns from SetUp on a skip or failure, so it must stand in a void function,
        // and nothing after it runs without a window.
        GA_OPEN_TEST_WINDOW(window, kW, kH);
        own_events.emplace();
        // Park the real pointer outside the window so it cannot move our
        // mouse touch, and let the server's own events (map, expose,
        // focus) pass first.
        SDL_WarpMouseGlobal(0, 0);
        // The server's events arrive in their own time, so the queue is drained over about 50 ms
        // and not just once.
        for (int i = 0; i < 5; ++i) {
            SDL_Delay(10);
            window.poll(events);
        }
    }

    // Returns a copy, so a test can keep one frame's result while the next poll reuses the member.
    InputEvents frame() {
        window.poll(events);
        return events;
    }

    // Void because gtest's ASSERT macros return without a value; a failed push ends this helper,
    // not the calling test. `which` names the mouse: SDL_TOUCH_MOUSEID marks events that SDL made
    // from a touch.
    void push_button(Uint32 type, int x, int y, Uint32 which = 0) {
        ASSERT_EQ(ga::test::OwnEventsOnly::push(ga::test::left_button_event(window.window_id(), type, x, y, which)), 1)
            << SDL_GetError();
    }

    void push_motion(int x, int y, Uint32 which = 0) {
        ASSERT_EQ(ga::test::OwnEventsOnly::push(ga::test::left_drag_event(window.window_id(), x, y, which)), 1)
            << SDL_GetError();
    }

    // x and y are fractions of the window from 0 to 1, as SDL reports fingers, not pixels.
    void push_finger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = touch;
        e.tfinger.fingerId = finger;
        e.tfinger.x = x;
        e.tfinger.y = y;
        e.tfinger.pressure = 1;
        e.tfinger.windowID = window.window_id();
        ASSERT_EQ(ga::test::OwnEventsOnly::push(e), 1) << SDL_GetError();
    }

    void push_key(SDL_Keycode key, int repeat = 0) {
        ASSERT_EQ(ga::test::OwnEventsOnly::push(ga::test::key_down_event(window.window_id(), key, repeat)), 1)
            << SDL_GetError();
    }

    void push_text(const char* utf8) {
        // Refused by SDL while text input is off, which is fine.
        ga::test::OwnEventsOnly::push(ga::test::text_input_event(window.window_id(), utf8));
    }

    void push_window_event(SDL_WindowEventID id) {
        ASSERT_EQ(ga::test::OwnEventsOnly::push(ga::test::window_event(window.window_id(), id)), 1) << SDL_GetError();
    }

    SdlWindow window;
    // Filled only once the window is open, and declared after it so that it is destroyed first.
    std::optional<ga::test::OwnEventsOnly> own_events;
    InputEvents events;
};

TEST_F(InputEventsTest, LeftMouseButtonIsOneTouchThroughItsPhases) {
    push_button(SDL_MOUSEBUTTONDOWN, 10, 20);
    InputEvents f = frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].id, kMouseTouchId);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::began);
    // Point (10, 20) from the top left is pixel centre (10.5, 240 - 20.5) from the bottom left.
    EXPECT_FLOAT_EQ(f.touches[0].position_px.x, 10.5f);
    EXPECT_FLOAT_EQ(f.touches[0].position_px.y, 219.5f);

    push_motion(30, 40);
    f = frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::moved);
    EXPECT_FLOAT_EQ(f.touches[0].position_px.y, 199.5f);

    // Nothing was pushed, yet a held button must still be reported, now as stationary.
    f = frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::stationary);

    push_button(SDL_MOUSEBUTTONUP, 31, 41);
    f = frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::ended);
    // The ending touch carries the position of the release, 31 + 0.5, not that of the last motion.
    EXPECT_FLOAT_EQ(f.touches[0].position_px.x, 31.5f);

    // The end is reported in one frame only, and then the touch is gone.
    EXPECT_TRUE(frame().touches.empty());
}

TEST_F(InputEventsTest, MouseMotionWithoutAPressIsNoTouch) {
    push_motion(50, 50);
    EXPECT_TRUE(frame().touches.empty());
}

TEST_F(InputEventsTest, MouseEventsSdlMadeFromTouchesAreDropped) {
    push_button(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_TOUCH_MOUSEID);
    push_motion(110, 100, SDL_TOUCH_MOUSEID);
    EXPECT_TRUE(frame().touches.empty());
    push_button(SDL_MOUSEBUTTONUP, 110, 100, SDL_TOUCH_MOUSEID);
    EXPECT_TRUE(frame().touches.empty());
}

TEST_F(InputEventsTest, FingersAreTouchesInDrawablePixels) {
    push_finger(SDL_FINGERDOWN, 1, 42, 0.25f, 0.25f);
    // The mouse twin SDL makes of the same finger must not add a touch.
    push_button(SDL_MOUSEBUTTONDOWN, 80, 60, SDL_TOUCH_MOUSEID);
    InputEvents f = frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].id, 42);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::began);
    // 0.25 * 320 is 80, and 240 - 0.25 * 240 is 180 from the bottom. Fingers get no half pixel
    // added, unlike the mouse.
    EXPECT_FLOAT_EQ(f.touches[0].position_px.x, 80.0f);
    EXPECT_FLOAT_EQ(f.touches[0].position_px.y, 180.0f);

    // Finger 43 goes down before 42 moves in the queue, but 42 was held first and keeps its place
    // at the front of the list.
    push_finger(SDL_FINGERDOWN, 1, 43, 0.5f, 0.5f);
    push_finger(SDL_FINGERMOTION, 1, 42, 0.3f, 0.25f);
    f = frame();
    ASSERT_EQ(f.touches.size(), 2u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::moved);
    EXPECT_EQ(f.touches[1].phase, TouchPhase::began);

    push_finger(SDL_FINGERUP, 1, 42, 0.3f, 0.25f);
    f = frame();
    ASSERT_EQ(f.touches.size(), 2u);
    // A lifted finger keeps its place for the frame that reports its end, so the indices do not
    // shift until later.
    EXPECT_EQ(f.touches[0].phase, TouchPhase::ended);
    EXPECT_EQ(f.touches[1].phase, TouchPhase::stationary);
}

TEST_F(InputEventsTest, FingersSdlMadeFromTheMouseAreDropped) {
    // The reverse of the mouse twin: this finger and the press below are the same point, since
    // half of 320 by 240 is (160, 120). Only the mouse's touch may remain.
    push_finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 0.5f, 0.5f);
    push_button(SDL_MOUSEBUTTONDOWN, 160, 120);
    const InputEvents f = frame();
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].id, kMouseTouchId);
}

TEST_F(InputEventsTest, FocusLossCancelsHeldTouches) {
    push_button(SDL_MOUSEBUTTONDOWN, 10, 10);
    // Uses up the began phase, so the touch is already held when focus goes.
    frame();
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    InputEvents f = frame();
    EXPECT_TRUE(f.focus_lost);
    ASSERT_EQ(f.touches.size(), 1u);
    EXPECT_EQ(f.touches[0].phase, TouchPhase::cancelled);
    // No button release was pushed; the cancelled touch must still not come back as stationary.
    EXPECT_TRUE(frame().touches.empty());
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(frame().focus_gained);
}

TEST_F(InputEventsTest, KeysForQuitScreenshotAndWindowEvents) {
    EXPECT_FALSE(frame().quit);
    push_key(SDLK_F12);
    InputEvents f = frame();
    EXPECT_TRUE(f.screenshot_key);
    EXPECT_FALSE(f.quit);
    EXPECT_FALSE(frame().screenshot_key) << "one frame only";
    // Escape, closing the window and SDL_QUIT all lead to the same quit flag.
    push_key(SDLK_ESCAPE);
    EXPECT_TRUE(frame().quit);
    push_window_event(SDL_WINDOWEVENT_SIZE_CHANGED);
    EXPECT_TRUE(frame().resized);
    push_window_event(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(frame().quit);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_TRUE(frame().quit);
}

TEST_F(InputEventsTest, OrientationComesFromTheWindowShapeUntilOverridden) {
    EXPECT_EQ(frame().orientation, Orientation::landscape_left);
    const Orientation cycle[] = {Orientation::portrait,        Orientation::landscape_left,
                                 Orientation::landscape_right, Orientation::portrait_upside_down,
                                 Orientation::face_up,         Orientation::face_down};
    // The first press already steps to portrait. Six presses visit the whole list, and the
    // seventh, below, drops the override so that the window's shape decides again.
    for (Orientation expected : cycle) {
        push_key(SDLK_o);
        EXPECT_EQ(frame().orientation, expected);
    }
    push_key(SDLK_o, 1);  // key repeat does not step
    EXPECT_EQ(frame().orientation, Orientation::face_down);
    push_key(SDLK_o);
    EXPECT_EQ(frame().orientation, Orientation::landscape_left) << "back to the device";
    EXPECT_FALSE(window.orientation_override().has_value());
}

TEST_F(InputEventsTest, TextInputOnlyWhileStarted) {
    push_text("x");
    EXPECT_EQ(frame().text_typed, "");

    window.start_text_input();
    EXPECT_TRUE(window.text_input_active());
    push_text("Zo\xC3\xAB");
    push_text("!");
    push_key(SDLK_BACKSPACE);
    // A repeated backspace counts, so holding the key keeps deleting: one press and one repeat
    // make two. The orientation key ignores repeats.
    push_key(SDLK_BACKSPACE, 1);
    push_key(SDLK_RETURN);
    push_key(SDLK_o);  // typing an o must not turn the screen
    InputEvents f = frame();
    // Text from separate events in one frame is joined in order, with the two-byte letter intact.
    EXPECT_EQ(f.text_typed, "Zo\xC3\xAB!");
    EXPECT_EQ(f.backspaces, 2);
    EXPECT_TRUE(f.enter);
    EXPECT_FALSE(window.orientation_override().has_value());

    window.stop_text_input();
    push_text("y");
    EXPECT_EQ(frame().text_typed, "");
}

}  // namespace
}  // namespace ga::platform_sdl
