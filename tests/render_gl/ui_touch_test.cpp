/*
 * Sends made-up touches through UiTouchRouter to the Menu scene and checks which buttons are
 * clicked and which input field has the focus and takes typing. A frame lays out the UI, routes
 * the touches against that layout and then runs the engine. Clicks show up as numbers that the
 * scene's buttons leave in a recorder, in the order they were pressed. Positions are pixels on a
 * 1280 x 720 screen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render_gl/ui_touch.hpp"
#include "engine/render_gl/ui_tree.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"
#include "scene_fixture.hpp"
#include "support/case_name.hpp"
#include "ui_scene.hpp"

namespace ga::gfx {
namespace {

// The helpers below use the mouse unless told otherwise; kFinger is a second touch that must be
// followed separately.
constexpr std::int64_t kMouse = -1;
constexpr std::int64_t kFinger = 5;

Touch at(std::int64_t id, TouchPhase phase, float x, float y) { return {id, {x, y}, phase}; }
Touch began(float x, float y, std::int64_t id = kMouse) { return at(id, TouchPhase::began, x, y); }
Touch moved(float x, float y, std::int64_t id = kMouse) { return at(id, TouchPhase::moved, x, y); }
Touch ended(float x, float y, std::int64_t id = kMouse) { return at(id, TouchPhase::ended, x, y); }
Touch cancelled(float x, float y, std::int64_t id = kMouse) { return at(id, TouchPhase::cancelled, x, y); }

class UiTouchTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(world.add_scene(test::kUiScene));
        world.load("Menu");
    }
    // One frame the way the play loop runs it: layout, touches, engine frame.
    void frame(const std::vector<Touch>& touches) {
        // Built anew before each routing, so the router sees objects that were switched on or off
        // since the last frame.
        tree.build(*world.engine->active_scene(), {1280, 720});
        router.route(touches, tree);
        world.engine->run_frame(1.0f / 60.0f);
    }
    // Press and release go into two frames. Tests that check for a click run one more empty frame
    // after it.
    void tap(float x, float y) {
        frame({began(x, y)});
        frame({ended(x, y)});
    }
    std::vector<std::int32_t>& chosen() { return world.component<test::ChoiceRecorder>("Receiver").chosen; }
    InputField& name_field() { return world.component<InputField>("Canvas/Name"); }

    test::SceneFixture world;
    UiTree tree;
    // The router keeps hold of the engine, so it is declared after world and destroyed before it.
    UiTouchRouter router{*world.engine};
};

struct TouchCase {
    const char* name;
    std::vector<std::vector<Touch>> frames;
    // Numbers in the order of the clicks, so the order is checked as well as the count.
    std::vector<std::int32_t> chosen;
};

class UiClickTest : public UiTouchTest, public ::testing::WithParamInterface<TouchCase> {};

TEST_P(UiClickTest, ClicksReachTheButtonsOperation) {
    for (const auto& f : GetParam().frames) frame(f);
    frame({});  // any click queued by the last frame is pressed by now
    EXPECT_EQ(chosen(), GetParam().chosen);
}

// (600, 360) lies on the button that records 7, (240, 360) on the one that records 11, and (100,
// 100) on neither. A click needs press and release on the same button, whatever happens in
// between. In EachFingerOnItsOwn the finger goes down on 11 and up on 7, so only the mouse clicks.
// In TwoFingersTwoButtons the finger lifts first, so 11 comes before 7.
const TouchCase kTouches[] = {
    {"TapOnButton", {{began(600, 360)}, {ended(600, 360)}}, {7}},
    {"TapOnImageInsideButton", {{began(570, 360)}, {ended(570, 360)}}, {7}},
    {"HeldWhileStillIsStillATap", {{began(600, 360)}, {at(kMouse, TouchPhase::stationary, 600, 360)}, {ended(601, 359)}}, {7}},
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

INSTANTIATE_TEST_SUITE_P(Ui, UiClickTest, ::testing::ValuesIn(kTouches),
                         test::CaseName{});

// The button is gone from the layout by the time of the release. The empty frame gives a click
// queued by mistake the time to show.
TEST_F(UiTouchTest, ButtonThatWentAwayDuringThePressIsNotClicked) {
    frame({began(600, 360)});
    world.find("Canvas/Play").set_active(false);
    frame({ended(600, 360)});
    frame({});
    EXPECT_TRUE(chosen().empty());
}

// Here the button is still in the layout, so the flag has to be looked at again at the release.
TEST_F(UiTouchTest, ButtonMadeNonInteractableDuringThePressIsNotClicked) {
    frame({began(600, 360)});
    world.component<Button>("Canvas/Play").interactable = false;
    frame({ended(600, 360)});
    frame({});
    EXPECT_TRUE(chosen().empty());
}

TEST_F(UiTouchTest, TapFocusesTheFieldWhichThenTakesTyping) {
    tap(640, 510);
    ASSERT_EQ(router.focused(), &name_field());
    EXPECT_TRUE(name_field().focused);
    router.type("Anne", 0);
    // The second argument is the number of characters to delete: Anne becomes Ann, and ie then
    // makes Annie.
    router.type("", 1);
    router.type("ie", 0);
    EXPECT_EQ(name_field().text, "Annie");
    EXPECT_TRUE(chosen().empty()) << "a field is no button";
}

// The touch outside only goes down, so the focus must be lost at the press and not at the release.
TEST_F(UiTouchTest, TouchElsewhereOrEnterUnfocuses) {
    tap(640, 510);
    frame({began(100, 100)});
    EXPECT_EQ(router.focused(), nullptr);
    EXPECT_FALSE(name_field().focused);
    router.type("x", 0);
    EXPECT_EQ(name_field().text, "") << "typing without focus goes nowhere";

    tap(640, 510);
    router.unfocus();
    EXPECT_FALSE(name_field().focused);
}

// One tap has to do both: take the focus from the field and still click the button under it.
TEST_F(UiTouchTest, TapOnAButtonWhileTypingUnfocusesAndClicks) {
    tap(640, 510);
    tap(600, 360);
    frame({});
    EXPECT_FALSE(name_field().focused);
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{7}));
}

// No frame runs after the object is switched off, so focused() may not go on giving the field
// until the next routing.
TEST_F(UiTouchTest, FieldThatGoesInactiveLosesFocus) {
    tap(640, 510);
    world.find("Canvas/Name").set_active(false);
    EXPECT_EQ(router.focused(), nullptr);
    EXPECT_FALSE(name_field().focused);
}

TEST_F(UiTouchTest, FieldFocusedBySceneDataTakesTyping) {
    name_field().focused = true;
    // The flag was set on the component, so the router needs a frame to find the field before
    // typing can reach it.
    frame({});
    ASSERT_EQ(router.focused(), &name_field());
    router.type("Bo", 0);
    EXPECT_EQ(name_field().text, "Bo");
}

// Leaves a press on a button of the old scene open across the switch. The release and the typing
// that follow must not reach objects that went with that scene.
TEST_F(UiTouchTest, SceneSwitchForgetsPressesAndFocus) {
    ASSERT_TRUE(world.add_scene(R"({"name": "Other", "buildIndex": 1, "objects": [{"name": "Empty"}]})"));
    tap(640, 510);
    frame({began(600, 360)});
    world.engine->load("Other");
    // Runs the engine alone instead of frame(), so the router has had no touches or layout of the
    // new scene when it is asked for the focus.
    world.engine->run_frame(1.0f / 60.0f);
    // Under the sanitizer build this would catch a read of the old scene.
    EXPECT_EQ(router.focused(), nullptr);
    frame({ended(600, 360)});
    router.type("x", 2);
    // The recorder belonged to the Menu scene, so no list of clicks is left to compare; getting
    // here is the result.
    SUCCEED();
}

}  // namespace
}  // namespace ga::gfx
