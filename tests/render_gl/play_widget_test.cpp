// UI widgets driven the way a player drives them: SDL events pushed into the
// window's queue, read by the play loop, routed to the UI, dispatched by the
// engine.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "../core/ui_scene.hpp"
#include "app/play_loop.hpp"
#include "display_env.hpp"
#include "engine/render_gl/renderer.hpp"
#include "own_events.hpp"
#include "platform/ui.hpp"
#include "png_image.hpp"
#include "scene_fixture.hpp"

namespace ga {
namespace {

class PlayWidgetTest : public ::testing::Test {
protected:
    static constexpr int kW = 1280;
    static constexpr int kH = 720;

    void SetUp() override {
        GA_OPEN_TEST_WINDOW(window, kW, kH);
        own_events.emplace();
        std::string error;
        renderer = std::make_unique<gfx::GlRenderer>();
        // The renderer needs the window's GL context, so it is set up after the window opens.
        ASSERT_TRUE(renderer->init(error)) << error;
        ASSERT_TRUE(world.add_scene(test::kUiScene));
        world.load("Menu");
        loop = std::make_unique<PlayLoop>(game, window, *renderer);
        // Focus comes and goes as the server pleases; the pause has its own test.
        loop->set_pause_on_focus_loss(false);
        // The real pointer is sent to a corner so that it does not hover over a widget. The steps
        // that follow, with a short delay each, let events from opening the window arrive and be
        // used up before the test pushes its own.
        SDL_WarpMouseGlobal(kW - 1, kH - 1);
        for (int i = 0; i < 5; ++i) {
            SDL_Delay(10);
            step();
        }
    }
    // The loop refers to the renderer and the window, and the renderer's GL objects need the
    // context, so they go in this order and the window closes last.
    void TearDown() override {
        loop.reset();
        renderer.reset();
        own_events.reset();
        window.close();
    }

    PlayStep step() {
        const PlayStep s = loop->step(1.0f / 60.0f);
        loop->present();
        return s;
    }
    // Drawable pixel (x, y from the bottom) as the window point SDL reports.
    void push_button(Uint32 type, float x, float y) {
        const SDL_Event e =
            test::left_button_event(window.window_id(), type, static_cast<int>(x), kH - 1 - static_cast<int>(y));
        ASSERT_EQ(test::OwnEventsOnly::push(e), 1) << SDL_GetError();
    }
    // Press and release go into separate steps, so the UI sees the button held for a frame before
    // it is let go.
    void click(float x, float y) {
        push_button(SDL_MOUSEBUTTONDOWN, x, y);
        step();
        push_button(SDL_MOUSEBUTTONUP, x, y);
        step();  // its UI step presses the button
    }
    void push_key(SDL_Keycode key) {
        ASSERT_EQ(test::OwnEventsOnly::push(test::key_down_event(window.window_id(), key)), 1) << SDL_GetError();
    }
    void push_text(const char* utf8) {
        ASSERT_EQ(test::OwnEventsOnly::push(test::text_input_event(window.window_id(), utf8)), 1)
            << "text input is off: " << SDL_GetError();
    }
    void push_window_event(SDL_WindowEventID id) {
        ASSERT_EQ(test::OwnEventsOnly::push(test::window_event(window.window_id(), id)), 1) << SDL_GetError();
    }
    // The arguments received so far, in the order of the calls, so a test can check both which
    // button acted and how often.
    std::vector<std::int32_t>& chosen() { return world.component<test::ChoiceRecorder>("Receiver").chosen; }

    platform_sdl::SdlWindow window;
    std::optional<test::OwnEventsOnly> own_events;
    std::unique_ptr<gfx::GlRenderer> renderer;
    test::SceneFixture world;
    // Bound to the engine inside `world`, which must therefore be declared before it.
    GameInstance game{*world.engine};
    std::unique_ptr<PlayLoop> loop;
};

TEST_F(PlayWidgetTest, MouseClickOnAButtonCallsItsOperationWithItsArgument) {
    click(600, 360);
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{7}));
    click(240, 360);
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{7, 11})) << "the popup's button over the one beneath";
    // The message is evaluated only when the check fails, so `front()` is never called on an empty
    // list.
    EXPECT_TRUE(world.log.lines.empty()) << world.log.lines.front();
}

TEST_F(PlayWidgetTest, NonInteractableButtonIsNotClicked) {
    click(640, 210);
    EXPECT_TRUE(chosen().empty());
}

TEST_F(PlayWidgetTest, ButtonUnderAnInactiveParentIsNotClicked) {
    click(1040, 360);
    EXPECT_TRUE(chosen().empty());
    world.find("Canvas/Hidden").set_active(true);
    // The same point now gives 9, which proves that the first click was aimed at the button and
    // was ignored only because of the parent.
    click(1040, 360);
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{9})) << "the same click once the parent is active";
}

TEST_F(PlayWidgetTest, PressAndDragOffIsNoClick) {
    push_button(SDL_MOUSEBUTTONDOWN, 600, 360);
    step();
    push_button(SDL_MOUSEBUTTONUP, 100, 100);
    step();
    // One more step gives a click that was dispatched late the chance to show up.
    step();
    EXPECT_TRUE(chosen().empty());
}

TEST_F(PlayWidgetTest, ClickedFieldTakesTypingUntilEnter) {
    InputField& field = world.component<InputField>("Canvas/Name");
    click(640, 510);
    ASSERT_TRUE(field.focused);
    EXPECT_TRUE(window.text_input_active()) << "the loop turns SDL text input on for a focused field";
    push_text("Zo\xC3\xAB");  // "Zoë"
    step();
    EXPECT_EQ(field.text, "Zo\xC3\xAB");
    push_key(SDLK_BACKSPACE);
    step();
    EXPECT_EQ(field.text, "Zo") << "one code point, two bytes";
    push_key(SDLK_RETURN);
    step();
    EXPECT_FALSE(field.focused);
    EXPECT_FALSE(window.text_input_active());
}

TEST_F(PlayWidgetTest, WhatIsDrawnIsWhereItIsClicked) {
    // Draws a frame with the UI in its settled state before the pixels are read back.
    step();
    const std::vector<std::uint8_t> pixels = renderer->read_pixels(kW, kH);
    // Play's green (0.1, 0.7, 0.2) under the overlay's 10 % white, left of
    // its label and under its icon.
    const auto at = [&](int x, int y) {
        // The rows come top first, so y is flipped: for (560, 325) the row is 394 and the index
        // (394 * 1280 + 560) * 4 = 2,019,520.
        const std::size_t i = (static_cast<std::size_t>(kH - 1 - y) * kW + static_cast<std::size_t>(x)) * 4;
        return test::Rgb{pixels[i], pixels[i + 1], pixels[i + 2]};
    };
    const test::Rgb play = at(560, 325);
    // White at 10 % lifts each channel to 0.9 c + 0.1: green 0.7 becomes 0.73, or 186 of 255, and
    // in the same way red gives 48 and blue 71.
    EXPECT_TRUE(test::near(play, {48, 186, 71}, 12)) << test::to_string(play);
    const test::Rgb outside = at(560, 310);
    // The wide tolerance makes this the stricter test: at least one channel must differ by more
    // than 40.
    EXPECT_FALSE(test::near(outside, {48, 186, 71}, 40)) << "below the button: " << test::to_string(outside);
}

TEST_F(PlayWidgetTest, FocusLossPausesTheFramesUntilFocusReturns) {
    loop->set_pause_on_focus_loss(true);
    const std::uint64_t before = world.engine->time().frame;
    push_window_event(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_FALSE(loop->step(1.0f / 60.0f).ran);
    // No new event arrives before this step, so it shows that the pause lasts and is not just one
    // skipped frame.
    EXPECT_FALSE(loop->step(1.0f / 60.0f).ran);
    EXPECT_TRUE(loop->paused());
    EXPECT_EQ(world.engine->time().frame, before);
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    EXPECT_TRUE(loop->step(1.0f / 60.0f).ran);
    // Exactly one frame has run: those skipped during the pause are not made up for.
    EXPECT_EQ(world.engine->time().frame, before + 1);
}

TEST_F(PlayWidgetTest, AHiddenWindowPausesUntilShownAgain) {
    loop->set_pause_on_focus_loss(true);
    const std::uint64_t before = world.engine->time().frame;
    push_window_event(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_FALSE(loop->step(1.0f / 60.0f).ran);
    push_window_event(SDL_WINDOWEVENT_FOCUS_GAINED);
    // Being hidden and lacking focus are separate reasons to pause, and each needs its own event
    // to end it.
    EXPECT_FALSE(loop->step(1.0f / 60.0f).ran) << "focus alone does not show it";
    EXPECT_EQ(world.engine->time().frame, before);
    push_window_event(SDL_WINDOWEVENT_RESTORED);
    EXPECT_TRUE(loop->step(1.0f / 60.0f).ran);
    push_window_event(SDL_WINDOWEVENT_HIDDEN);
    push_window_event(SDL_WINDOWEVENT_SHOWN);
    EXPECT_TRUE(loop->step(1.0f / 60.0f).ran) << "hidden and shown again within one poll";
    // Two frames ran, one after the restore and one after the hide and show pair. The three events
    // before them added none.
    EXPECT_EQ(world.engine->time().frame, before + 2);
}

TEST_F(PlayWidgetTest, EscapeAsksToQuit) {
    push_key(SDLK_ESCAPE);
    // The step only reports the wish to quit, so the loop can go on and take the next key.
    EXPECT_TRUE(step().quit);
    push_key(SDLK_F12);
    EXPECT_TRUE(step().screenshot_key);
}

}  // namespace
}  // namespace ga
