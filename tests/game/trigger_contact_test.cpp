// Trigger contacts on each real collision backend, as components see them:
// entering once per overlap, in the physics step, never while the trigger is
// switched off, and anew when a trigger opens over a collider already inside.
// The web build runs these against its own backend.
#include <gtest/gtest.h>

#include <algorithm>

#ifdef __EMSCRIPTEN__
#include "engine/physics_web/web_collision_backend.hpp"
#else
#include "engine/physics_bullet/bullet_collision_backend.hpp"
#endif
#include "platform/physics.hpp"
#include "support/case_name.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

// Shared by both ContactLog components in the scene: each adds its own entries here, and the tests
// read the list after stepping the world.
struct Contacts {
    std::vector<std::string> seen;  // "trigger<-other@step"
    // Counts calls rather than steps: Zone and Other each carry a ContactLog, so a step in which
    // both run raises it by two. The tests therefore compare only the text before the "@".
    int physics_steps = 0;
};

class ContactLog : public Component {
public:
    explicit ContactLog(Contacts* c) : contacts(c) {}
    Contacts* contacts;
    void on_physics_step() override { ++contacts->physics_steps; }
    void on_trigger_enter(Collider& other) override {
        contacts->seen.push_back(object().name() + "<-" + other.object().name() + "@" +
                                 std::to_string(contacts->physics_steps));
    }
};

struct CollisionMaker {
    std::string name;
    std::unique_ptr<CollisionBackend> (*make)();
};

// GoogleTest finds this by argument-dependent lookup and prints the backend's name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const CollisionMaker& m, std::ostream* os) { *os << m.name; }

class TriggerContactTest : public ::testing::TestWithParam<CollisionMaker> {
protected:
    void SetUp() override {
        // Registered before the scene is loaded, because loading creates the components by type
        // name. The factory captures the fixture so that every log gets the same Contacts.
        world.registry.add<ContactLog>("ContactLog", [this] { return std::make_unique<ContactLog>(&contacts); });
        // Only Zone and Other log, so a contact with Ball or Wall yields one entry, from Zone's
        // side.
        world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [
            {"name": "Zone", "position": [0, 0, 0], "components": [
                {"type": "Collider", "shape": "sphere", "radius": 0.5, "isTrigger": true}, {"type": "ContactLog"}]},
            {"name": "Other", "position": [0, 0, 0], "components": [
                {"type": "Collider", "shape": "sphere", "radius": 0.5, "isTrigger": true}, {"type": "ContactLog"}]},
            {"name": "Ball", "position": [5, 0, 0], "components": [{"type": "Collider", "shape": "sphere", "radius": 0.3}]},
            {"name": "Wall", "position": [0, 0, 5], "tag": "Arena", "components": [
                {"type": "Collider", "shape": "box", "size": [1, 1, 1], "isStatic": true}]}
        ]})");
        BackendFactory f;
        f.make_collision = GetParam().make;
        world.start(f);
        scene = &world.load("S", 0.02f);
        // Zone and Other start on the same spot. Moving Other away, running a frame and then
        // clearing the list gives each test a start with no overlap and no entries.
        scene->find("Other")->set_position({10, 0, 10});
        world.frames(1, 0.02f);
        contacts.seen.clear();
    }
    void step() { world.frames(1, 0.02f); }
    // Looks the object up on every call, also while it is switched off: the reopening test finds
    // Zone this way to activate it again.
    Object* at(const char* p) { return scene->find(p); }

    // Declared before the world so that it is destroyed after it; the components hold a raw
    // pointer to it.
    Contacts contacts;
    TestWorld world;
    SceneImpl* scene = nullptr;
};

TEST_P(TriggerContactTest, EntersOnceWhileInsideAndAgainAfterLeaving) {
    // The radii add up to 0.5 + 0.3 = 0.8, so a distance of 0.6 overlaps and the later 3 is clear
    // of Zone.
    at("Ball")->set_position({0.6f, 0, 0});
    step();
    ASSERT_EQ(contacts.seen.size(), 1u);
    EXPECT_EQ(contacts.seen[0].substr(0, 10), "Zone<-Ball");
    step();
    step();
    EXPECT_EQ(contacts.seen.size(), 1u) << "no repeat while it stays inside";
    at("Ball")->set_position({3, 0, 0});
    step();
    at("Ball")->set_position({0.2f, 0, 0});
    step();
    EXPECT_EQ(contacts.seen.size(), 2u);
}

TEST_P(TriggerContactTest, ReportedInTheStepThatFindsTheOverlap) {
    at("Ball")->set_position({0.6f, 0, 0});
    // A frame too short for a physics step reports nothing yet.
    world.frames(1, 0.005f);
    EXPECT_TRUE(contacts.seen.empty());
    world.frames(1, 0.02f);
    ASSERT_EQ(contacts.seen.size(), 1u);
}

TEST_P(TriggerContactTest, AnInactiveTriggerNeverReportsAndReopeningOverAColliderEntersIt) {
    at("Zone")->set_active(false);
    at("Ball")->set_position({0.3f, 0, 0});
    step();
    step();
    EXPECT_TRUE(contacts.seen.empty());
    // Nothing moves between here and the next step, so the entry can come only from the trigger
    // opening.
    at("Zone")->set_active(true);
    step();
    ASSERT_EQ(contacts.seen.size(), 1u) << "the collider already inside counts as entering";
    EXPECT_EQ(contacts.seen[0].substr(0, 10), "Zone<-Ball");
}

TEST_P(TriggerContactTest, TwoTriggersTouchingAreAContactForEach) {
    at("Other")->set_position({0.8f, 0, 0});
    step();
    // Sorting makes the check independent of which side the backend reports first.
    std::sort(contacts.seen.begin(), contacts.seen.end());
    ASSERT_EQ(contacts.seen.size(), 2u);
    EXPECT_EQ(contacts.seen[0].substr(0, 11), "Other<-Zone");
    EXPECT_EQ(contacts.seen[1].substr(0, 11), "Zone<-Other");
}

TEST_P(TriggerContactTest, ShapesWhoseBoundsMeetButBodiesDoNotAreNoContact) {
    // A sphere off the corner of the wall box: the bounding boxes overlap, the shapes do not.
    at("Zone")->set_position({0.9f, 0, 5.9f});
    // The box corner is at x 0.5, z 5.5, so the centre is 0.4 off on both axes: about 0.57 away,
    // beyond the 0.5 radius. At 0.6, 5.6 it is about 0.14 away and touches.
    step();
    EXPECT_TRUE(contacts.seen.empty());
    at("Zone")->set_position({0.6f, 0, 5.6f});
    step();
    ASSERT_EQ(contacts.seen.size(), 1u);
    EXPECT_EQ(contacts.seen[0].substr(0, 10), "Zone<-Wall");
}

#ifdef __EMSCRIPTEN__
const CollisionMaker kMakers[] = {{"Ammo", &make_web_collision_backend}};
#else
const CollisionMaker kMakers[] = {{"Bullet", &make_bullet_collision_backend}};
#endif
INSTANTIATE_TEST_SUITE_P(Backends, TriggerContactTest, ::testing::ValuesIn(kMakers), CaseName{});

}  // namespace
}  // namespace ga::test
