// Colliders follow their objects into the collision world every physics
// step, except while switched off; one switched back on must be tested
// where its object is then, at its current scale, never where it was left.
#include <gtest/gtest.h>

#include "engine/physics_bullet/bullet_collision_backend.hpp"
#include "platform/physics.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

// Keeps names in order of entry and does not drop repeats. The tests compare the whole list, so
// entering the same collider twice fails them as well.
class Catcher : public Component {
public:
    static constexpr std::string_view kTypeName = "Catcher";
    void on_trigger_enter(Collider& other) override { entered.push_back(other.object().name()); }
    std::vector<std::string> entered;
};

// Zone and Body start 10 apart with radii of 0.5, far from touching, so an entry can only come
// from what a test does. Only Zone is a trigger and only it has a Catcher.
class ColliderFollowTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.registry.add<Catcher>();
        world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [
            {"name": "Zone", "position": [-5, 0, 0], "components": [
                {"type": "Collider", "shape": "sphere", "radius": 0.5, "isTrigger": true}, {"type": "Catcher"}]},
            {"name": "Body", "position": [5, 0, 0], "components": [{"type": "Collider", "shape": "sphere", "radius": 0.5}]}
        ]})");
        BackendFactory backends;
        backends.make_collision = &make_bullet_collision_backend;
        world.start(backends);
        scene = &world.load("S");
        zone = scene->find("Zone");
        body = scene->find("Body");
        catcher = zone->get_component<Catcher>();
        // A few steps with both colliders in place prove that the starting positions cause no
        // entry.
        steps(3);
        ASSERT_TRUE(catcher->entered.empty());
    }
    // Frames of 0.02 s: one physics step each.
    void steps(int n) { world.frames(n, FrameTime::kPhysicsStep); }
    // Returns the names and empties the list, so a check sees only entries since the previous
    // take.
    std::vector<std::string> take() { return std::exchange(catcher->entered, {}); }

    TestWorld world;
    SceneImpl* scene = nullptr;
    Object* zone = nullptr;
    Object* body = nullptr;
    Catcher* catcher = nullptr;
};

TEST_F(ColliderFollowTest, TriggerMovedWhileOffEntersWhereItIsWhenBackOn) {
    zone->set_active(false);
    // A step while off, before the move, so the collision world has run without the zone. Testing
    // it at its old place afterwards would find nothing and leave the list empty.
    steps(1);
    zone->set_position({5, 0, 0});
    steps(2);
    zone->set_active(true);
    steps(1);
    EXPECT_EQ(take(), std::vector<std::string>{"Body"});
}

TEST_F(ColliderFollowTest, OtherMovedWhileOffIsEnteredWhenBackOn) {
    // Only the collider is switched off here; its object stays active and keeps moving.
    body->get_component<Collider>()->set_enabled(false);
    steps(1);
    // The centres end up 0.2 apart, well inside the 1.0 that the two radii add up to, so only
    // being switched off can prevent an entry.
    body->set_position({-5, 0, 0.2f});
    steps(2);
    EXPECT_TRUE(take().empty()) << "a switched-off collider touches nothing";
    body->get_component<Collider>()->set_enabled(true);
    steps(1);
    EXPECT_EQ(take(), std::vector<std::string>{"Body"});
}

TEST_F(ColliderFollowTest, LeftOverlappingThenMovedAwayWhileOffIsNoEntry) {
    zone->set_position({5, 0, 0});
    steps(1);
    ASSERT_EQ(take(), std::vector<std::string>{"Body"});
    zone->set_active(false);
    // Moved with no step in between, so the last place the collision world saw the zone is on top
    // of Body. Using that stale place when it is back on would report Body a second time.
    zone->set_position({-5, 0, 0});
    steps(1);
    zone->set_active(true);
    steps(2);
    EXPECT_TRUE(take().empty());
    // A real return must still count, which shows that the empty list above was not a trigger gone
    // deaf.
    zone->set_position({5, 0, 0});
    steps(1);
    EXPECT_EQ(take(), std::vector<std::string>{"Body"});
}

TEST_F(ColliderFollowTest, GrownWhileOffReachesWhenBackOn) {
    // The centres are 2 apart. Unscaled the radii add up to 1 and miss; scaled by 5 they add up to
    // 2.5 + 0.5 = 3 and overlap, so an entry proves that the new scale is used.
    zone->set_position({3, 0, 0});
    zone->set_active(false);
    zone->set_local_scale({5, 5, 5});  // radius 2.5: reaches the body 2 m away
    steps(2);
    zone->set_active(true);
    steps(1);
    EXPECT_EQ(take(), std::vector<std::string>{"Body"});
}

}  // namespace
}  // namespace ga::test
