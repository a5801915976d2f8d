// Trigger contacts on the real collision backend, as components see them:
// entering once per overlap, in the physics step, never while the trigger is
// switched off, and anew when a trigger opens over a collider already inside.
// And the character content: two characters that walk into each other come
// within reach, and a body enters the other's open grab zone.
#include <gtest/gtest.h>

#include "engine/physics_bullet/bullet_collision_backend.hpp"
#include "game/match/detect_col.hpp"
#include "platform/fields.hpp"
#include "platform/navigation.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "support/match_world.hpp"

namespace ga::test {
namespace {

struct Contacts {
    std::vector<std::string> seen;  // "trigger<-other@step"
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

class TriggerContactTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.registry.add<ContactLog>("ContactLog", [this] { return std::make_unique<ContactLog>(&contacts); });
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
        f.make_collision = &make_bullet_collision_backend;
        world.start(f);
        scene = &world.load("S", 0.02f);
        scene->find("Other")->set_position({10, 0, 10});
        world.frames(1, 0.02f);
        contacts.seen.clear();
    }
    void step() { world.frames(1, 0.02f); }
    Object* at(const char* p) { return scene->find(p); }

    Contacts contacts;
    TestWorld world;
    SceneImpl* scene = nullptr;
};

TEST_F(TriggerContactTest, EntersOnceWhileInsideAndAgainAfterLeaving) {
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

TEST_F(TriggerContactTest, ReportedInTheStepThatFindsTheOverlap) {
    at("Ball")->set_position({0.6f, 0, 0});
    // A frame too short for a physics step reports nothing yet.
    world.frames(1, 0.005f);
    EXPECT_TRUE(contacts.seen.empty());
    world.frames(1, 0.02f);
    ASSERT_EQ(contacts.seen.size(), 1u);
}

TEST_F(TriggerContactTest, AnInactiveTriggerNeverReportsAndReopeningOverAColliderEntersIt) {
    at("Zone")->set_active(false);
    at("Ball")->set_position({0.3f, 0, 0});
    step();
    step();
    EXPECT_TRUE(contacts.seen.empty());
    at("Zone")->set_active(true);
    step();
    ASSERT_EQ(contacts.seen.size(), 1u) << "the collider already inside counts as entering";
    EXPECT_EQ(contacts.seen[0].substr(0, 10), "Zone<-Ball");
}

TEST_F(TriggerContactTest, TwoTriggersTouchingAreAContactForEach) {
    at("Other")->set_position({0.8f, 0, 0});
    step();
    std::sort(contacts.seen.begin(), contacts.seen.end());
    ASSERT_EQ(contacts.seen.size(), 2u);
    EXPECT_EQ(contacts.seen[0].substr(0, 11), "Other<-Zone");
    EXPECT_EQ(contacts.seen[1].substr(0, 11), "Zone<-Other");
}

TEST_F(TriggerContactTest, ShapesWhoseBoundsMeetButBodiesDoNotAreNoContact) {
    // A sphere off the corner of the wall box: the bounding boxes overlap, the shapes do not.
    at("Zone")->set_position({0.9f, 0, 5.9f});
    step();
    EXPECT_TRUE(contacts.seen.empty());
    at("Zone")->set_position({0.6f, 0, 5.6f});
    step();
    ASSERT_EQ(contacts.seen.size(), 1u);
    EXPECT_EQ(contacts.seen[0].substr(0, 10), "Zone<-Wall");
}

TEST(CharacterContentTest, TwoCharactersWalkingIntoEachOtherComeWithinReachAndOneIsGrabbed) {
    MatchWorld w(9);
    w.load_match();
    // Slots 0 and 1 are of one kind; clear everyone else out of the way.
    for (std::size_t s = 2; s < 6; ++s) w.slot(s).set_active(false);
    Object& a = w.slot(0);
    Object& b = w.slot(1);
    a.get_component<NavMeshAgent>()->warp({-3, 0, 0});
    b.get_component<NavMeshAgent>()->warp({3, 0, 0});
    float closest = 100.0f;
    bool grabbed = false;
    for (int frame = 0; frame < 600 && !grabbed; ++frame) {
        // Both head for each other every frame, as steering and chasing would.
        if (a.active_self()) a.get_component<NavMeshAgent>()->set_destination(b.position());
        if (b.active_self()) b.get_component<NavMeshAgent>()->set_destination(a.position());
        w.frames(1);
        if (a.active_self() && b.active_self()) closest = std::min(closest, distance(a.position(), b.position()));
        const float alpha_b = b.child(0)->get_component<Renderer>()->color.a;
        const float alpha_a = a.child(0)->get_component<Renderer>()->color.a;
        grabbed = !a.active_self() || !b.active_self() || alpha_a < 1.0f || alpha_b < 1.0f;
    }
    EXPECT_LT(closest, 0.95f) << "the agents' radii let them come within reach";
    EXPECT_TRUE(grabbed) << "a body entered the other's open grab zone and an absorb began";
}

}  // namespace
}  // namespace ga::test
