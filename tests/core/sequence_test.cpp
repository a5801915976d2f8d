// Sequences: first step inside the start call, later steps after the
// per-frame steps of a later frame, timed waits, and the end of a sequence
// when its object (or a parent) is switched off or the scene is left.
#include <gtest/gtest.h>

#include "platform/frame.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

// Starts coroutines on a component, runs frames and reads back the order in which things happened.
// Starter logs its per-frame calls and its sequences log their steps into one shared Trace, so a
// single list shows how they interleave. An Alive local in each sequence counts those whose
// coroutine frames still exist, which shows when they are destroyed. The fixture hands its Trace
// to Starter through the registry, and take() empties the log, so each check sees only what came
// after the last one.
struct Trace {
    std::vector<std::string> events;
    int alive = 0;  // sequences whose locals exist
};

// Counts the sequences whose frames still exist, to see them destroyed.
struct Alive {
    explicit Alive(Trace& t) : trace(t) { ++trace.alive; }
    ~Alive() { --trace.alive; }
    Trace& trace;
};

class Starter : public Component {
public:
    explicit Starter(Trace* t) : trace(t) {}
    Trace* trace;
    void on_frame() override { trace->events.push_back("frame"); }
    void on_after_frame() override { trace->events.push_back("after"); }

    // The name is taken by value so that it lives in the coroutine frame; a reference could dangle
    // after the first wait. With n = 2 the steps log "s0", then "s1", then "s-end", one for each
    // resumption.
    Sequence Steps(std::string name, int n) {
        Alive alive(*trace);
        for (int i = 0; i < n; ++i) {
            trace->events.push_back(name + std::to_string(i));
            co_await next_frame();
        }
        trace->events.push_back(name + "-end");
    }
    Sequence Timed(std::string name, float seconds) {
        Alive alive(*trace);
        trace->events.push_back(name + "-wait");
        co_await wait_seconds(seconds);
        trace->events.push_back(name + "-woke");
    }
};

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.registry.add<Starter>("Starter", [this] { return std::make_unique<Starter>(&trace); });
        world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [
            {"name": "Parent", "children": [{"name": "Holder", "components": [{"type": "Starter"}]}]}
        ]})");
        world.add_scene(R"({"name": "Other", "buildIndex": 1, "objects": []})");
        world.start();
        scene = &world.load("S");
        starter = scene->find("Parent/Holder")->get_component<Starter>();
        // Drops whatever was logged while the scene was loading, so every test begins with an
        // empty log.
        trace.events.clear();
    }
    std::vector<std::string> take() { return std::exchange(trace.events, {}); }

    // Declared before the world and therefore destroyed after it: sequences still running when the
    // world goes count themselves out through this object.
    Trace trace;
    TestWorld world;
    SceneImpl* scene = nullptr;
    Starter* starter = nullptr;
};

TEST_F(SequenceTest, FirstStepRunsInsideTheStartCallLaterOnesAfterTheFrameSteps) {
    starter->start_sequence(starter->Steps("s", 2));
    EXPECT_EQ(take(), (std::vector<std::string>{"s0"}));
    world.frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"frame", "s1", "after"}));
    world.frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"frame", "s-end", "after"}));
    EXPECT_EQ(trace.alive, 0) << "an ended sequence is destroyed";
}

TEST_F(SequenceTest, TimedWaitResumesInTheFirstFrameThatReachesIt) {
    starter->start_sequence(starter->Timed("t", 0.1f));
    take();
    // 0.04 s frames: 0.04, 0.08 are short of 0.1; 0.12 reaches it.
    world.frames(2, 0.04f);
    auto e = take();
    EXPECT_EQ(std::count(e.begin(), e.end(), "t-woke"), 0);
    world.frames(1, 0.04f);
    e = take();
    EXPECT_EQ(e, (std::vector<std::string>{"frame", "t-woke", "after"}));
}

TEST_F(SequenceTest, WaitEndingExactlyOnAFrameIsNotPushedToTheNextOne) {
    starter->start_sequence(starter->Timed("t", 2.0f));
    take();
    // 119 frames make about 1.983 s, still short of 2 s. Since 1/60 has no exact binary form,
    // summed frame times can miss 2 s by a hair, and the 120th frame must count as reaching it all
    // the same.
    world.frames(119);
    auto e = take();
    EXPECT_EQ(std::count(e.begin(), e.end(), "t-woke"), 0);
    world.frames(1);
    e = take();
    EXPECT_EQ(std::count(e.begin(), e.end(), "t-woke"), 1) << "120 frames of 1/60 s make 2 s";
}

TEST_F(SequenceTest, SwitchingTheObjectOrAParentOffEndsItForGood) {
    // Covers the holder itself and then its parent; the first round switches the holder on again,
    // so the second starts from an active object.
    for (const char* path : {"Parent/Holder", "Parent"}) {
        SCOPED_TRACE(path);
        starter->start_sequence(starter->Steps("s", 5));
        take();
        scene->find(path)->set_active(false);
        EXPECT_EQ(trace.alive, 0) << "its locals die at once";
        scene->find(path)->set_active(true);
        world.frames(3);
        const auto e = take();
        // The step events begin with 's', while "frame" and "after" do not, so this counts only
        // what the sequence logged.
        EXPECT_EQ(std::count_if(e.begin(), e.end(), [](const std::string& s) { return s[0] == 's'; }), 0);
    }
}

TEST_F(SequenceTest, LeavingTheSceneDestroysRunningSequences) {
    // 100 steps and 50 seconds are far more than the one frame run below, so neither sequence can
    // end by itself.
    starter->start_sequence(starter->Steps("s", 100));
    starter->start_sequence(starter->Timed("t", 50.0f));
    EXPECT_EQ(trace.alive, 2);
    world.engine->load("Other");
    world.frames(1);
    EXPECT_EQ(trace.alive, 0);
}

TEST_F(SequenceTest, SequencesNeverCancelEachOther) {
    starter->start_sequence(starter->Steps("a", 2));
    starter->start_sequence(starter->Steps("b", 1));
    world.frames(2);
    const auto e = take();
    // Both resume in the same frame in the order they were started: "a1" comes before "b-end".
    EXPECT_EQ(e, (std::vector<std::string>{"a0", "b0", "frame", "a1", "b-end", "after", "frame", "a-end", "after"}));
}

TEST_F(SequenceTest, ASequenceThatSwitchesItsOwnObjectOffEndsAfterThatStep) {
    struct Local {
        // A static function without captures: all it needs arrives as parameters, which are kept
        // in the coroutine frame.
        static Sequence Self(Object* o, Trace* t) {
            Alive alive(*t);
            t->events.push_back("before");
            o->set_active(false);
            t->events.push_back("still-running-this-step");
            co_await next_frame();
            t->events.push_back("never");
        }
    };
    starter->start_sequence(Local::Self(&starter->object(), &trace));
    // The object went off in the middle of the first step, inside start_sequence. The step still
    // runs to its wait, and the sequence is gone by the time the call returns.
    EXPECT_EQ(trace.alive, 0);
    // Switching the object on again gives the sequence a chance to resume, which it must not take.
    scene->find("Parent/Holder")->set_active(true);
    world.frames(2);
    const auto e = take();
    EXPECT_EQ(std::count(e.begin(), e.end(), "never"), 0);
    EXPECT_EQ(std::count(e.begin(), e.end(), "still-running-this-step"), 1);
}

TEST_F(SequenceTest, AnInactiveObjectStartsNoSequence) {
    scene->find("Parent")->set_active(false);
    // Calling Steps only makes the coroutine. Its body would log "s0" and raise the count, so an
    // empty log and a zero count show that it never began.
    starter->start_sequence(starter->Steps("s", 1));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(trace.alive, 0);
}

}  // namespace
}  // namespace ga::test
