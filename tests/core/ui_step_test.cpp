/*
 * Plays touches and typing through whole engine frames and checks which button operations run and
 * which text field has the focus. The fixture loads the shared menu scene; its helpers turn a tap
 * or some typing into frames, and the ChoiceRecorder in the scene collects the numbers that
 * clicked buttons send. A table covers presses and releases, and the single tests cover changes
 * that happen between press and release, focus, queued clicks and a scene switch. Coordinates are
 * pixels that match the boxes listed in ui_scene.hpp.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scenes.hpp"
#include "platform/ui.hpp"
#include "support/case_name.hpp"
#include "support/test_world.hpp"
#include "ui_scene.hpp"

namespace ga {
namespace {

// Touches are told apart by id. The helpers below use this one unless a test passes another, so a
// second simultaneous touch needs kFinger.
constexpr std::int64_t kMouse = -1;
constexpr std::int64_t kFinger = 5;

Touch at(std::int64_t id, TouchPhase phase, float x, float y) { return {id, {x, y}, phase}; }
Touch began(float x, float y, std::int64_t id = kMouse) { return at(id, TouchPhase::began, x, y); }
Touch moved(float x, float y, std::int64_t id = kMouse) { return at(id, TouchPhase::moved, x, y); }
Touch ended(float x, float y, std::int64_t id = kMouse) { return at(id, TouchPhase::ended, x, y); }
Touch cancelled(float x, float y, std::int64_t id = kMouse) { return at(id, TouchPhase::cancelled, x, y); }

// The engine's UI step, fed the way every loop feeds it: the frame's
// touches and typing into the engine, then the frame.
class UiTouchTest : public ::testing::Test {
protected:
    // The scene text names the ChoiceRecorder type, so the type is registered before the scene is
    // loaded.
    void SetUp() override {
        world.registry.add<test::ChoiceRecorder>();
        world.add_scene(test::kUiScene);
        world.start();
        world.load("Menu");
    }
    // The list is the complete set of touches for this frame; an empty one means a frame without
    // touches.
    void frame(const std::vector<Touch>& touches) {
        world.engine->input().set_touches(touches);
        world.engine->run_frame(1.0f / 60.0f);
    }
    // Press and release come in two separate frames at the same point.
    void tap(float x, float y) {
        frame({began(x, y)});
        frame({ended(x, y)});
    }
    // A frame in which `text` is typed after `backspaces` backspaces.
    void type(std::string_view text, int backspaces = 0, bool enter = false) {
        // This is the engine's own typing buffer. Text, backspaces and submit are all overwritten,
        // so nothing from an earlier call carries over into this frame.
        TypedText& t = world.engine->typed_text();
        t.utf8 = text;
        t.backspaces = backspaces;
        t.submit = enter;
        frame({});
    }
    InputField* focused() { return world.engine->focused_field(); }
    // The result is dereferenced unchecked, so the path must exist in the current scene.
    Object& find(std::string_view path) { return *world.engine->scene()->find(path); }
    template <class T>
    T& component(std::string_view path) {
        return *find(path).get_component<T>();
    }
    // Refers to the recorder's live list, in the order the clicks arrived. It needs the menu scene
    // to be current, because the Receiver object lives there.
    std::vector<std::int32_t>& chosen() { return component<test::ChoiceRecorder>("Receiver").chosen; }
    InputField& name_field() { return component<InputField>("Canvas/Name"); }

    test::TestWorld world;
};

struct TouchCase {
    const char* name;
    // One inner list for each frame, holding that frame's touches.
    std::vector<std::vector<Touch>> frames;
    std::vector<std::int32_t> chosen;
};

class UiClickTest : public UiTouchTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(UiClickTest, ClicksReachTheButtonsOperation) {
    for (const auto& f : GetParam().frames) frame(f);
    EXPECT_EQ(chosen(), GetParam().chosen) << "clicked in the frame the touch ended";
    // An empty frame after the release shows that a click is not served a second time.
    frame({});
    EXPECT_EQ(chosen(), GetParam().chosen) << "and only once";
}

// A click needs the press to begin and end on the same button; where the touch went in between
// does not matter. In EachFingerOnItsOwn the finger starts on Ok and lifts over Play, so it clicks
// neither and only the mouse's 7 counts. In TwoFingersTwoButtons the finger lifts first, hence 11
// before 7.
const TouchCase kTouches[] = {
    {"TapOnButton", {{began(600, 360)}, {ended(600, 360)}}, {7}},
    {"TapOnImageInsideButton", {{began(570, 360)}, {ended(570, 360)}}, {7}},
    {"HeldWhileStillIsStillATap",
     {{began(600, 360)}, {at(kMouse, TouchPhase::stationary, 600, 360)}, {ended(601, 359)}},
     {7}},
    {"ReleasedElsewhere", {{began(600, 360)}, {ended(100, 100)}}, {}},
    {"PressedElsewhere", {{began(100, 100)}, {ended(600, 360)}}, {}},
    {"SlidOffAndBackOn", {{began(600, 360)}, {moved(100, 100)}, {ended(610, 370)}}, {7}},
    {"ReleasedOnAnotherButton", {{began(600, 360)}, {ended(240, 360)}}, {}},
    {"Cancelled", {{began(600, 360)}, {cancelled(600, 360)}}, {}},
    {"NotInteractable", {{began(640, 210)}, {ended(640, 210)}}, {}},
    {"UnderInactiveParent", {{began(1040, 360)}, {ended(1040, 360)}}, {}},
    {"ImageOverTheButton", {{began(730, 360)}, {ended(730, 360)}}, {}},
    {"HigherSortOrderWins", {{began(240, 360)}, {ended(240, 360)}}, {11}},
    {"TwoTapsTwoClicks", {{began(600, 360)}, {ended(600, 360)}, {began(600, 360)}, {ended(600, 360)}}, {7, 7}},
    {"EachFingerOnItsOwn",
     {{began(600, 360), began(240, 360, kFinger)}, {ended(600, 360), ended(600, 360, kFinger)}},
     {7}},
    {"TwoFingersTwoButtons",
     {{began(600, 360)}, {began(240, 360, kFinger)}, {ended(240, 360, kFinger)}, {ended(600, 360)}},
     {11, 7}},
};

INSTANTIATE_TEST_SUITE_P(Ui, UiClickTest, ::testing::ValuesIn(kTouches), test::CaseName{});

TEST_F(UiTouchTest, ButtonThatWentAwayDuringThePressIsNotClicked) {
    frame({began(600, 360)});
    // The press has already been taken by Play, so the button's state has to be looked at again on
    // release.
    find("Canvas/Play").set_active(false);
    frame({ended(600, 360)});
    EXPECT_TRUE(chosen().empty());
}

TEST_F(UiTouchTest, ButtonMadeNonInteractableDuringThePressIsNotClicked) {
    frame({began(600, 360)});
    component<Button>("Canvas/Play").interactable = false;
    frame({ended(600, 360)});
    EXPECT_TRUE(chosen().empty());
}

TEST_F(UiTouchTest, TapFocusesTheFieldWhichThenTakesTyping) {
    tap(640, 510);
    ASSERT_EQ(focused(), &name_field());
    EXPECT_TRUE(name_field().focused);
    // The text goes Anne, then Ann after one backspace, then Annie. Two backspaces followed by
    // "xy" turn that into Annxy.
    type("Anne");
    type("", 1);
    type("ie");
    EXPECT_EQ(name_field().text, "Annie");
    type("xy", 2);
    EXPECT_EQ(name_field().text, "Annxy") << "the backspaces of a frame come before its text";
    EXPECT_TRUE(chosen().empty()) << "a field is no button";
}

TEST_F(UiTouchTest, TouchElsewhereOrEnterUnfocuses) {
    tap(640, 510);
    // No release follows: the start of a touch elsewhere is enough to take the focus away.
    frame({began(100, 100)});
    EXPECT_EQ(focused(), nullptr);
    EXPECT_FALSE(name_field().focused);
    type("x");
    EXPECT_EQ(name_field().text, "") << "typing without focus goes nowhere";

    tap(640, 510);
    type("Al", 0, true);
    EXPECT_EQ(name_field().text, "Al") << "what came with the Enter still counts";
    EXPECT_FALSE(name_field().focused);
    EXPECT_EQ(focused(), nullptr);
}

TEST_F(UiTouchTest, TypingReachesTheFieldFocusedAsItWasTyped) {
    tap(640, 510);
    // The buffer is filled directly because type() would run a frame of its own without touches,
    // and here typing and touch must share one frame.
    TypedText& t = world.engine->typed_text();
    t.utf8 = "Jo";
    frame({began(600, 360)});  // the same frame takes the focus away
    EXPECT_EQ(name_field().text, "Jo");
    EXPECT_FALSE(name_field().focused);
}

TEST_F(UiTouchTest, TapOnAButtonWhileTypingUnfocusesAndClicks) {
    tap(640, 510);
    tap(600, 360);
    EXPECT_FALSE(name_field().focused);
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{7}));
}

TEST_F(UiTouchTest, FieldThatGoesInactiveLosesFocus) {
    tap(640, 510);
    find("Canvas/Name").set_active(false);
    // No frame has run since the object was switched off, so the focus must already be gone when
    // asked for.
    EXPECT_EQ(focused(), nullptr);
    EXPECT_FALSE(name_field().focused);
}

TEST_F(UiTouchTest, FieldFocusedBySceneDataTakesTyping) {
    // Only the component's flag is set, with no tap. The next frame must take the field as focused
    // before it hands out the typing.
    name_field().focused = true;
    type("Bo");
    EXPECT_EQ(name_field().text, "Bo");
    EXPECT_EQ(focused(), &name_field());
}

TEST_F(UiTouchTest, PressQueuedBetweenFramesIsServedBeforeThatFramesTouches) {
    // Ok is queued, then a press begins on Play in the same frame. Only 11 arrives in that frame,
    // and 7 follows when the touch ends.
    world.engine->queue_click(component<Button>("Popup/Ok"));
    frame({began(600, 360)});
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{11}));
    frame({ended(600, 360)});
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{11, 7}));
}

TEST_F(UiTouchTest, SceneSwitchForgetsPressesFocusAndQueuedClicks) {
    world.add_scene(R"({"name": "Other", "buildIndex": 1, "objects": [{"name": "Empty"}]})");
    tap(640, 510);
    // This press is still held when the scene changes, and the click queued next has not been
    // served either.
    frame({began(600, 360)});
    world.engine->queue_click(component<Button>("Canvas/Play"));
    world.engine->load("Other");
    world.engine->run_frame(1.0f / 60.0f);
    // Under the sanitizer build this would catch a read of the old scene.
    EXPECT_EQ(focused(), nullptr);
    // The release belongs to a press on a button of the previous scene. The recorder went with
    // that scene, so the test passes by getting through these frames.
    frame({ended(600, 360)});
    type("x", 2);
    SUCCEED();
}

}  // namespace
}  // namespace ga
