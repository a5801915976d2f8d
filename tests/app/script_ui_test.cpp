// The UI through `grabarena script`: touch, release, press and type steps on
// a menu-like scene (tests/core/ui_scene.hpp), as a scenario writer uses them.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../core/ui_scene.hpp"
#include "app/game_instance.hpp"
#include "app/scenario_runner.hpp"
#include "support/case_name.hpp"
#include "support/test_world.hpp"

namespace ga {
namespace {

using nlohmann::json;

// Each member is built on the ones above it, so the order of declaration matters: destruction runs
// backwards, and the runner goes before the stream and the game it refers to, and the world goes
// last.
class ScriptUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The recorder type is registered and the scene added before the world starts and "Menu"
        // is loaded, so that the load can find both.
        world.registry.add<test::ChoiceRecorder>();
        world.add_scene(test::kUiScene);
        world.start();
        game = std::make_unique<GameInstance>(*world.engine);
        runner = std::make_unique<ScenarioRunner>(*game, out);
        ASSERT_EQ(run({R"({"load": "Menu"})", R"({"frames": 1})"}), 0);
    }
    // Runs scenario lines; the exit code.
    int run(const std::vector<std::string>& lines) {
        // Unlike a runner made for each call, this one lives as long as the test, so a touch begun
        // in one call can be released in another.
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        std::istringstream in(text);
        return runner->run(in, "case.jsonl");
    }
    // The last line printed, as JSON.
    json dumped(const std::string& path) {
        // Output of earlier steps is thrown away, so the text left to parse is the one dump line.
        out.str("");
        EXPECT_EQ(run({R"({"dump": ")" + path + R"("})"}), 0);
        return json::parse(out.str());
    }
    // The numbers that clicked buttons handed to the Receiver object, in the order its recorder
    // lists them. An empty list means that no click got through.
    std::vector<std::int32_t> chosen() {
        return dumped("Receiver")["components"]["ChoiceRecorder"]["chosen"].get<std::vector<std::int32_t>>();
    }

    test::TestWorld world;
    std::unique_ptr<GameInstance> game;
    std::ostringstream out;
    std::unique_ptr<ScenarioRunner> runner;
};

// to_string writes a float with six decimals, so 600 goes out as 600.000000, which JSON reads as
// the same number.
std::string touch(const char* phase, float x, float y) {
    return R"({"touch": {"x": )" + std::to_string(x) + R"(, "y": )" + std::to_string(y) + R"(, "phase": ")" + phase +
           R"("}})";
}
const std::string kFrame = R"({"frames": 1})";
const std::string kRelease = R"({"release": true})";

struct ClickCase {
    const char* name;
    std::vector<std::string> steps;
    std::vector<std::int32_t> chosen;
};

class ScriptClickTest : public ScriptUiTest, public ::testing::WithParamInterface<ClickCase> {};

// A click needs the finger to begin and to end on the same button. Began and ended at (600, 360)
// gives {7}; ended at (100, 100) gives nothing; sliding off to (100, 100) and back to (610, 370)
// before the release gives {7} again, since leaving the button does not cancel the press.
TEST_P(ScriptClickTest, TouchesClickAsAFingerWould) {
    ASSERT_EQ(run(GetParam().steps), 0);
    // A click that came late or came twice would show up in the list during these two frames.
    ASSERT_EQ(run({kFrame, kFrame}), 0);  // nothing more comes of it later
    EXPECT_EQ(chosen(), GetParam().chosen);
}

// Play (7) spans (540, 320)-(740, 400); Locked (8) is not interactable;
// Popup/Ok (11) lies over Under (10) at (240, 360).
const ClickCase kClicks[] = {
    {"PressAndReleaseOverAButton", {touch("began", 600, 360), kFrame, touch("ended", 600, 360), kFrame}, {7}},
    {"ReleaseStepEndsTheTouch", {touch("began", 600, 360), kFrame, kRelease, kFrame}, {7}},
    {"TapWithNoFrameBetween", {touch("began", 600, 360), kRelease, kFrame, kFrame}, {7}},
    {"SlideOffAndReleaseOutside",
     {touch("began", 600, 360), kFrame, touch("moved", 100, 100), kFrame, kRelease, kFrame},
     {}},
    {"SlideOffAndBackStillClicks",
     {touch("began", 600, 360), kFrame, touch("moved", 100, 100), kFrame, touch("moved", 610, 370), kFrame, kRelease,
      kFrame},
     {7}},
    {"ReleaseOutside", {touch("began", 600, 360), kFrame, touch("ended", 100, 100), kFrame}, {}},
    {"BeganOutsideEndedOver", {touch("began", 100, 100), kFrame, touch("ended", 600, 360), kFrame}, {}},
    {"CancelledClicksNothing", {touch("began", 600, 360), kFrame, touch("cancelled", 600, 360), kFrame}, {}},
    {"HeldDownIsNoClick", {touch("began", 600, 360), R"({"frames": 10})"}, {}},
    {"DisabledButton", {touch("began", 640, 210), kFrame, kRelease, kFrame}, {}},
    {"TopOfTwoOverlappingButtonsWins", {touch("began", 240, 360), kFrame, kRelease, kFrame}, {11}},
    {"ButtonUnderAnInactiveParent", {touch("began", 1040, 360), kFrame, kRelease, kFrame}, {}},
    {"PressIsAShortcut", {R"({"press": "Canvas/Play"})", kFrame}, {7}},
    {"PressOnADisabledButton", {R"({"press": "Canvas/Locked"})", kFrame}, {}},
    {"PressOnAHiddenButton", {R"({"press": "Canvas/Hidden/Inner"})", kFrame}, {}},
};

INSTANTIATE_TEST_SUITE_P(Script, ScriptClickTest, ::testing::ValuesIn(kClicks), test::CaseName{});

// A scenario finds any button's middle at any screen size in its dump.
class ScriptScreenSizeTest : public ScriptUiTest, public ::testing::WithParamInterface<Vec2> {};

TEST_P(ScriptScreenSizeTest, TouchInTheMiddleOfTheDumpedRectangleClicks) {
    // No frame runs between the resize and the dump, so the dumped rectangle has to follow the new
    // size by itself.
    world.engine->set_screen_size(GetParam());
    const json rect = dumped("Canvas/Play")["screenRect"];
    ASSERT_EQ(rect.size(), 4u);
    // The rectangle is two corners, x and y of the first and then of the second, so the middle
    // averages entries 0 and 2, and 1 and 3. For (540, 320)-(740, 400) that is (640, 360).
    const float x = 0.5f * (rect[0].get<float>() + rect[2].get<float>());
    const float y = 0.5f * (rect[1].get<float>() + rect[3].get<float>());
    EXPECT_GT(rect[2].get<float>(), rect[0].get<float>());
    // The right edge has to fit the screen in use. A rectangle still laid out for a width of 1280
    // would end at 740 and fail here on the screens 405 and 720 wide.
    EXPECT_LE(rect[2].get<float>(), GetParam().x);
    ASSERT_EQ(run({touch("began", x, y), kFrame, kRelease, kFrame}), 0);
    EXPECT_EQ(chosen(), (std::vector<std::int32_t>{7}));
}

INSTANTIATE_TEST_SUITE_P(Script, ScriptScreenSizeTest,
                         ::testing::Values(Vec2{1280, 720}, Vec2{405, 720}, Vec2{1920, 1080}, Vec2{720, 1280}));

TEST_F(ScriptUiTest, OnlyLaidOutObjectsShowAScreenRectangle) {
    EXPECT_FALSE(dumped("Receiver").contains("screenRect"));
    EXPECT_FALSE(dumped("Canvas/Hidden/Inner").contains("screenRect")) << "under an inactive parent";
    // The canvas covers the whole screen, which is 1280 by 720 unless a test changes it. The
    // coordinates in the click cases are meant for that size.
    EXPECT_EQ(dumped("Canvas")["screenRect"], json::parse("[0, 0, 1280, 720]"));
}

TEST_F(ScriptUiTest, TextFieldGainsFocusFromATapAndTakesTypedText) {
    ASSERT_EQ(run({touch("began", 640, 510), kFrame, kRelease, kFrame}), 0);
    EXPECT_TRUE(dumped("Canvas/Name")["components"]["InputField"]["focused"].get<bool>());
    ASSERT_EQ(run({R"({"type": "Canvas/Name", "text": "Zo\u00eb"})"}), 0);
    EXPECT_EQ(dumped("Canvas/Name")["components"]["InputField"]["text"], "Zo\xC3\xAB") << "at once, no frame needed";
    ASSERT_EQ(run({R"({"type": "Canvas/Name", "text": "abcdefgh"})"}), 0);
    // The limit counts characters, not bytes: three are there already, so five of the eight new
    // letters fit, although the text is then 9 bytes long. The literal is in two pieces because an
    // "a" right after \xAB would be read as another hex digit.
    EXPECT_EQ(dumped("Canvas/Name")["components"]["InputField"]["text"],
              "Zo\xC3\xAB"
              "abcde")
        << "stops at the limit of 8 characters";
    ASSERT_EQ(run({touch("began", 100, 100), kFrame, kRelease, kFrame}), 0);
    EXPECT_FALSE(dumped("Canvas/Name")["components"]["InputField"]["focused"].get<bool>()) << "a touch elsewhere";
    EXPECT_TRUE(chosen().empty());
}

// Typing into a field neither needs focus nor gives it. Typing into an inactive field changes
// nothing and still exits with 0, unlike a path that names no object, which stops the scenario
// with 2.
TEST_F(ScriptUiTest, TypeNeedsNoFocusAndSkipsAnInactiveField) {
    ASSERT_EQ(run({R"({"type": "Canvas/Name", "text": "Al"})"}), 0);
    EXPECT_EQ(dumped("Canvas/Name")["components"]["InputField"]["text"], "Al");
    EXPECT_FALSE(dumped("Canvas/Name")["components"]["InputField"]["focused"].get<bool>());
    ASSERT_EQ(run({R"({"set_active": "Canvas/Name", "active": false})", R"({"type": "Canvas/Name", "text": "x"})"}), 0);
    EXPECT_EQ(dumped("Canvas/Name")["components"]["InputField"]["text"], "Al");
}

struct BadStep {
    const char* name;
    const char* line;
    const char* error;
};

class ScriptBadStepTest : public ScriptUiTest, public ::testing::WithParamInterface<BadStep> {};

TEST_P(ScriptBadStepTest, StopsWithOneLineNamingIt) {
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(run({kFrame, GetParam().line}), 2);
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, std::string("case.jsonl:2: ") + GetParam().error + "\n");
}

// The first and the fourth case keep two failures apart: Canvas/Play exists but has no field to
// type into, while Canvas/Nope is not there at all.
const BadStep kBadSteps[] = {
    {"TypeOnNoField", R"({"type": "Canvas/Play", "text": "x"})", "\"Canvas/Play\" has no text field"},
    {"TypeWithoutText", R"({"type": "Canvas/Name"})", "\"type\" needs \"text\": a text"},
    {"TypeANumber", R"({"type": "Canvas/Name", "text": 3})", "\"type\" needs \"text\": a text"},
    {"TypeOnNothing", R"({"type": "Canvas/Nope", "text": "x"})", "no object at \"Canvas/Nope\""},
    {"TouchWithABadPhase", R"({"touch": {"x": 1, "y": 2, "phase": "lifted"}})",
     "a touch phase is one of began, moved, stationary, ended, cancelled"},
};

INSTANTIATE_TEST_SUITE_P(Script, ScriptBadStepTest, ::testing::ValuesIn(kBadSteps), test::CaseName{});

}  // namespace
}  // namespace ga
