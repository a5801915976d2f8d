// A button runs every call bound to it, in order: one call written as the
// button's own target/operation/arguments, or several as "calls". Dumps show
// the same two forms, so a scenario can read what a press will do.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/dump.hpp"
#include "platform/fields.hpp"
#include "platform/ui.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

// Writes what it was asked to do into one journal shared by all recorders.
class Recorder : public Component, public Operable {
public:
    // Scene JSON uses this string both as a component's "type" and after the colon in a target
    // such as "Pay:Recorder".
    static constexpr std::string_view kTypeName = "Recorder";
    std::string name;
    // Filled from the scene's "name" value, which is what tells the two recorders apart in the
    // shared journal.
    void visit_fields(FieldVisitor& v) override { v("name", name); }
    // Builds one line per accepted call: "Go" with [3, "x", 2.5] on the recorder named pay becomes
    // "pay.Go 3 x float".
    bool invoke(std::string_view operation, const std::vector<OpArg>& args) override {
        // Refuses before anything is written, so a refused call shows up in the log but not in the
        // journal.
        if (operation == "Refuse") return false;
        std::string line = name + "." + std::string(operation);
        for (const OpArg& a : args) {
            if (const auto* i = std::get_if<std::int32_t>(&a)) line += " " + std::to_string(*i);
            if (const auto* s = std::get_if<std::string>(&a)) line += " " + *s;
            // Only the argument's type is noted, which keeps number formatting out of the expected
            // strings.
            if (std::holds_alternative<float>(a)) line += " float";
        }
        journal().push_back(line);
        return true;
    }
    // A function-local static outlives the test that filled it, so SetUp has to clear it. Sharing
    // one list is what makes the order between different recorders visible.
    static std::vector<std::string>& journal() {
        static std::vector<std::string> lines;
        return lines;
    }
};

class ButtonCallsTest : public ::testing::Test {
protected:
    // The Recorder type is registered before the scene that uses it is loaded. The scene holds a
    // button in the one-call form, one with two calls, and one whose first call is refused.
    void SetUp() override {
        world.registry.add<Recorder>();
        Recorder::journal().clear();
        world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [
            {"name": "Sound", "components": [{"type": "Recorder", "name": "sound"}]},
            {"name": "Pay", "components": [{"type": "Recorder", "name": "pay"}]},
            {"name": "One", "components": [{"type": "Button", "target": "Pay:Recorder", "operation": "Go",
                                            "arguments": [3, "x", 2.5]}]},
            {"name": "Two", "components": [{"type": "Button", "calls": [
                {"target": "Sound:Recorder", "operation": "Click"},
                {"target": "Pay:Recorder", "operation": "Go", "arguments": [2]}]}]},
            {"name": "Three", "components": [{"type": "Button", "calls": [
                {"target": "Pay:Recorder", "operation": "Refuse"},
                {"target": "Sound:Recorder", "operation": "Click"},
                {"target": "Pay:Recorder", "operation": "Go"}]}]}]})");
        world.start();
        scene = &world.load("S");
    }
    // Dereferences without a check: the path must name an object in the scene that has a Button.
    Button& button(const char* path) { return *scene->find(path)->get_component<Button>(); }
    // Goes through the dump's text and parses it again, so the checks compare JSON values and do
    // not depend on spacing or key order.
    nlohmann::json dumped(const char* path) {
        return nlohmann::json::parse(dump_object(*scene->find(path)))["components"]["Button"];
    }

    TestWorld world;
    SceneImpl* scene = nullptr;
};

TEST_F(ButtonCallsTest, APressRunsEveryCallInOrder) {
    button("Two").press();
    // The calls go to different recorders, so this order can only come from the button's list.
    EXPECT_EQ(Recorder::journal(), (std::vector<std::string>{"sound.Click", "pay.Go 2"}));
    Recorder::journal().clear();
    button("One").press();
    EXPECT_EQ(Recorder::journal(), (std::vector<std::string>{"pay.Go 3 x float"})) << "the one-call form";
}

// Covers two ways for a call to fail: the target is there but refuses the operation, or the target
// has been removed since the scene was loaded. In both the failing call comes first, so the later
// journal entries prove that the button carried on.
TEST_F(ButtonCallsTest, ARefusedOrVanishedCallIsOneLogLineAndTheOthersStillRun) {
    button("Three").press();
    EXPECT_EQ(Recorder::journal(), (std::vector<std::string>{"sound.Click", "pay.Go"}));
    ASSERT_EQ(world.log.lines.size(), 1u);
    EXPECT_NE(world.log.lines[0].find("no operation \"Refuse\""), std::string::npos) << world.log.lines[0];

    Recorder::journal().clear();
    // Without this the refusal logged above would be counted again in the second half.
    world.log.lines.clear();
    Object& sound = *scene->find("Sound");
    // Only the component goes; the object named Sound stays in the scene. The button must
    // therefore notice a missing component, not just a missing object.
    sound.remove_component(*sound.get_component<Recorder>());
    world.frames(1);
    button("Two").press();
    EXPECT_EQ(Recorder::journal(), (std::vector<std::string>{"pay.Go 2"}));
    ASSERT_EQ(world.log.lines.size(), 1u);
    EXPECT_NE(world.log.lines[0].find("target of \"Click\" is gone"), std::string::npos) << world.log.lines[0];
}

// Two separate reasons not to run: the button's own flag is off, or its object is inactive. The
// journal is checked once after both presses, so a call from either would fail the test.
TEST_F(ButtonCallsTest, AButtonThatCannotBePressedRunsNothing) {
    button("Two").interactable = false;
    button("Two").press();
    scene->find("One")->set_active(false);
    button("One").press();
    EXPECT_TRUE(Recorder::journal().empty());
}

TEST_F(ButtonCallsTest, DumpsShowOneCallAsItsFieldsAndSeveralAsAListInOrder) {
    const nlohmann::json one = dumped("One");
    EXPECT_EQ(one["target"], "Pay:Recorder");
    EXPECT_EQ(one["operation"], "Go");
    EXPECT_EQ(one["arguments"], nlohmann::json::parse(R"([3, "x", 2.5])")) << "numbers as numbers";
    // The two forms exclude each other: one call has no "calls" key, and several have no
    // "operation" at the top level.
    EXPECT_FALSE(one.contains("calls"));

    const nlohmann::json two = dumped("Two");
    EXPECT_FALSE(two.contains("operation"));
    // A call written without arguments is dumped with an empty list, so a reader finds the key on
    // both entries.
    EXPECT_EQ(two["calls"], nlohmann::json::parse(R"([
        {"target": "Sound:Recorder", "operation": "Click", "arguments": []},
        {"target": "Pay:Recorder", "operation": "Go", "arguments": [2]}])"));
}

}  // namespace
}  // namespace ga::test
