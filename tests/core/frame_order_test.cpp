// The order of steps within a frame, start-ups, physics step counts, and
// what switching objects and scenes does to components.
#include <gtest/gtest.h>

#include "platform/fields.hpp"
#include "platform/frame.hpp"
#include "platform/input.hpp"
#include "platform/ui.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

using Journal = std::vector<std::string>;

// Writes each component callback into one shared journal as "label:step", so a test can compare
// the order of a whole frame with a list. The fixture registers this type with a pointer to its
// journal, adds three scenes and starts the engine. Tests then load a scene, run frames of a
// chosen length and call take() to read and empty the journal. A take() before the part under test
// drops the entries of the set-up, which would otherwise show up in the comparison.
class Recorder : public Component, public Operable {
public:
    explicit Recorder(Journal* j) : journal(j) {}
    Journal* journal;
    std::string label = "r";
    std::int32_t count = 0;

    // The label is read at the time of the call. It starts as "r" and is filled from the scene
    // data before on_create, which is why the first entry of a scene is "a:create" and not
    // "r:create".
    void note(const char* what) { journal->push_back(label + ":" + what); }
    void visit_fields(FieldVisitor& v) override {
        v("label", label);
        v("count", count);
    }
    void on_create() override { note("create"); }
    void on_enable() override { note("enable"); }
    // The sequence runs up to its first co_await inside this call, so "sequence" follows "start"
    // at once, before the next component starts.
    void on_start() override {
        note("start");
        start_sequence(Ticks());
    }
    void on_physics_step() override { note("physics"); }
    void on_frame() override { note("frame"); }
    void on_after_frame() override { note("after"); }
    void on_disable() override { note("disable"); }
    // An operation other than "Click" is noted as "?" and still accepted, so a wrong name shows up
    // as a journal mismatch.
    bool invoke(std::string_view operation, const std::vector<OpArg>&) override {
        note(operation == "Click" ? "click" : "?");
        return true;
    }
    // Notes once per resume and never finishes by itself. The co_await is what hands control back;
    // without it the loop would never leave on_start.
    Sequence Ticks() {
        for (;;) {
            note("sequence");
            co_await next_frame();
        }
    }
};

class FrameOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.registry.add<Recorder>("Recorder", [this] { return std::make_unique<Recorder>(&journal); });
        world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [
            {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
            {"name": "B", "components": [{"type": "Recorder", "label": "b"}],
             "children": [{"name": "C", "components": [{"type": "Recorder", "label": "c"}]}]},
            {"name": "Off", "active": false, "components": [{"type": "Recorder", "label": "off"}]}
        ]})");
        world.add_scene(R"({"name": "T", "buildIndex": 1, "objects": []})");
        // A full-screen button that notes its clicks through A's recorder.
        world.add_scene(R"({"name": "U", "buildIndex": 2, "objects": [
            {"name": "A", "components": [{"type": "Recorder", "label": "a"}]},
            {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
                {"name": "Button", "components": [
                    {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                    {"type": "Button", "target": "A:Recorder", "operation": "Click"}]}]}
        ]})");
        world.start();
    }
    // Leaves an empty journal behind, so the next comparison sees only what happened since this
    // call.
    Journal take() { return std::exchange(journal, {}); }

    // Declared before the world and so destroyed after it: recorders hold a pointer to this vector
    // and may still write to it while the world is torn down.
    Journal journal;
    TestWorld world;
};

TEST_F(FrameOrderTest, SceneStartsWithCreateEnableThenStartupsBeforeTheFirstSteps) {
    world.load("S", 0.02f);
    const Journal expected = {
        // creation and enable per component in creation order; inactive objects wait
        "a:create", "a:enable", "b:create", "b:enable", "c:create", "c:enable",
        // start-ups after every object exists; each starts a sequence whose first step runs inline
        "a:start", "a:sequence", "b:start", "b:sequence", "c:start", "c:sequence",
        // one physics step fits into 0.02 s
        "a:physics", "b:physics", "c:physics", "a:frame", "b:frame", "c:frame",
        // sequences started this frame wait for a later frame
        "a:after", "b:after", "c:after"};
    EXPECT_EQ(take(), expected);

    // From the second frame on, no start-up is repeated, and the sequences resume between the
    // per-frame steps and the after-frame steps.
    world.frames(1, 0.02f);
    const Journal second = {"a:physics",  "b:physics",  "c:physics",  "a:frame", "b:frame", "c:frame",
                            "a:sequence", "b:sequence", "c:sequence", "a:after", "b:after", "c:after"};
    EXPECT_EQ(take(), second);
}

TEST_F(FrameOrderTest, PhysicsStepsFollowAccumulatedTime) {
    world.load("S", 1.0f / 60.0f);
    take();
    world.frames(59, 1.0f / 60.0f);
    const Journal j = take();
    const auto physics = std::count(j.begin(), j.end(), "a:physics");
    // 60 frames of 1/60 s hold 50 steps of 0.02 s; the first frame had none.
    EXPECT_EQ(physics, 50);
    // The steps so far have used up nearly all the time, so 0.05 s gives two steps of 0.02 s and
    // leaves about 0.01 s over.
    world.frames(1, 0.05f);
    const Journal k = take();
    EXPECT_EQ(std::count(k.begin(), k.end(), "a:physics"), 2);
}

TEST_F(FrameOrderTest, SwitchingAnObjectOnRunsCreationOnceAndStartBeforeItsFirstFrame) {
    SceneImpl& s = world.load("S", 0.02f);
    take();
    Object* off = s.find("Off");
    ASSERT_NE(off, nullptr);
    // Creation and enable run inside set_active itself, with no frame in between; only the
    // start-up waits for the next frame.
    off->set_active(true);
    EXPECT_EQ(take(), (Journal{"off:create", "off:enable"}));
    world.frames(1, 0.02f);
    Journal j = take();
    ASSERT_GE(j.size(), 2u);
    EXPECT_EQ(j[0], "off:start");
    // A second switch-off and on gives neither "create" nor "start", as both belong to the first
    // activation.
    off->set_active(false);
    off->set_active(true);
    EXPECT_EQ(take(), (Journal{"off:disable", "off:enable"}));
}

TEST_F(FrameOrderTest, SwitchingAParentOffDisablesTheWholeSubtree) {
    SceneImpl& s = world.load("S", 0.02f);
    take();
    // Only B is switched. C keeps its own flag, so active_self stays true while
    // active_in_hierarchy turns false.
    s.find("B")->set_active(false);
    EXPECT_EQ(take(), (Journal{"b:disable", "c:disable"}));
    EXPECT_FALSE(s.find("B/C")->active_in_hierarchy());
    EXPECT_TRUE(s.find("B/C")->active_self());
    world.frames(1, 0.02f);
    Journal j = take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "c:frame"), 0);
    // A's entry proves that the frame did run, so the missing "c:frame" is not due to an idle
    // engine.
    EXPECT_EQ(std::count(j.begin(), j.end(), "a:frame"), 1);
}

TEST_F(FrameOrderTest, SceneSwitchHappensAtTheNextFrameBoundaryAndDropsEverything) {
    SceneImpl& s = world.load("S", 0.02f);
    take();
    Handle<Recorder> a = s.find("A")->get_component<Recorder>();
    world.engine->load("T");
    EXPECT_EQ(world.engine->active_build_index(), 0) << "a load waits for the frame boundary";
    EXPECT_TRUE(a);
    world.frames(1, 0.02f);
    EXPECT_EQ(world.engine->active_build_index(), 1);
    // The empty journal also means that leaving scene S calls no on_disable on its recorders.
    const Journal j = take();
    EXPECT_TRUE(j.empty()) << "no step of the old scene runs in the new scene's frame, got " << j.size();
}

TEST_F(FrameOrderTest, AClickIsServedAfterThePhysicsStepsAndBeforeThePerFrameSteps) {
    world.load("U", 0.02f);
    Input& input = world.engine->input();
    // Any point would hit, since the button is anchored to the whole screen. The press frame is
    // thrown away by take(), and the click comes with the release.
    input.set_touches({Touch{1, {100, 100}, TouchPhase::began}});
    world.frames(1, 0.02f);
    take();
    input.set_touches({Touch{1, {100, 100}, TouchPhase::ended}});
    world.frames(1, 0.02f);
    EXPECT_EQ(take(), (Journal{"a:physics", "a:click", "a:frame", "a:sequence", "a:after"}));
    // Here the click is queued directly, and the touches are cleared so that the earlier release
    // cannot be its source.
    world.engine->queue_click(*world.engine->scene()->find("Canvas/Button")->get_component<Button>());
    input.set_touches({});
    world.frames(1, 0.02f);
    EXPECT_EQ(take(), (Journal{"a:physics", "a:click", "a:frame", "a:sequence", "a:after"}))
        << "a press step's click too";
}

TEST_F(FrameOrderTest, RemovedComponentsReadAsNullThroughHandles) {
    SceneImpl& s = world.load("S", 0.02f);
    Object* a = s.find("A");
    Recorder* r = a->get_component<Recorder>();
    Handle<Recorder> h = r;
    // With frames of 0.02 s the delay of 0.05 s has not passed after one frame (0.02) but has
    // after three (0.06).
    a->remove_component(*r, 0.05f);
    world.frames(1, 0.02f);
    EXPECT_TRUE(h) << "not before its delay";
    world.frames(2, 0.02f);
    EXPECT_FALSE(h);
    EXPECT_EQ(a->get_component<Recorder>(), nullptr);
    // With A's recorder gone, the scene-wide search gives the next one in order, which is B's.
    EXPECT_EQ(s.find_component<Recorder>(), s.find("B")->get_component<Recorder>());
}

}  // namespace
}  // namespace ga::test
