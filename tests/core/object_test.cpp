// Scene objects: hierarchy, world placement through parents, re-parenting
// that keeps world placement, and the camera's screen mapping.
#include <gtest/gtest.h>

#include "platform/camera.hpp"
#include "platform/checks.hpp"
#include "support/test_world.hpp"
#include "support/vec_near.hpp"

namespace ga::test {
namespace {

class ObjectTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [
            {"name": "Root", "position": [1, 0, 0], "rotation": [0, 90, 0], "scale": [2, 2, 2],
             "children": [{"name": "Arm", "position": [0, 0, 1], "tag": "7",
                           "children": [{"name": "Hand", "position": [0, 1, 0]}]},
                          {"name": "Other"}]},
            {"name": "Loose", "position": [5, 5, 5], "rotation": [0, 0, 45]},
            {"name": "Cam", "position": [0, 10, -10], "rotation": [45, 0, 0],
             "components": [{"type": "Camera", "main": true, "fieldOfView": 60}]}
        ]})");
        world.start();
        scene = &world.load("S");
    }
    TestWorld world;
    SceneImpl* scene = nullptr;
};

TEST_F(ObjectTest, ChildrenByIndexAndByNameAndDescendants) {
    Object* root = scene->find("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->child_count(), 2u);
    EXPECT_EQ(root->child(0)->name(), "Arm");
    EXPECT_EQ(root->child(5), nullptr);
    EXPECT_EQ(root->find_child("Other"), root->child(1));
    EXPECT_EQ(root->find_child("Hand"), nullptr) << "direct children only";
    Object* hand = scene->find("Root/Arm/Hand");
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->is_self_or_descendant_of(*root));
    EXPECT_TRUE(root->is_self_or_descendant_of(*root));
    EXPECT_FALSE(root->is_self_or_descendant_of(*hand));
    EXPECT_EQ(&hand->root(), root);
    EXPECT_EQ(hand->path(), "Root/Arm/Hand");
    EXPECT_EQ(scene->find("Root/Arm")->tag(), "7");
    EXPECT_EQ(scene->find("Root/Nope"), nullptr);
}

TEST_F(ObjectTest, WorldPlacementComposesThroughParents) {
    // Root turned 90 degrees about y maps local +z onto world +x, scaled by 2.
    EXPECT_TRUE(vec_near(scene->find("Root/Arm")->position(), Vec3{3, 0, 0}, 1e-4f));
    EXPECT_TRUE(vec_near(scene->find("Root/Arm/Hand")->position(), Vec3{3, 2, 0}, 1e-4f));
    Object* arm = scene->find("Root/Arm");
    arm->set_position({1, 4, 0});
    EXPECT_TRUE(vec_near(arm->position(), Vec3{1, 4, 0}, 1e-4f));
    EXPECT_TRUE(vec_near(arm->local_position(), Vec3{0, 2, 0}, 1e-4f));
}

TEST_F(ObjectTest, AttachingKeepsWorldPlacement) {
    Object* loose = scene->find("Loose");
    Object* root = scene->find("Root");
    const Vec3 before = loose->position();
    const Quat rot_before = loose->rotation();
    loose->set_parent_keep_world(root);
    EXPECT_EQ(root->child(2), loose) << "appended as the last child";
    EXPECT_EQ(scene->find("Root/Loose"), loose);
    EXPECT_EQ(scene->find("Loose"), nullptr);
    EXPECT_TRUE(vec_near(loose->position(), before, 1e-4f));
    const Quat r = loose->rotation();
    EXPECT_NEAR(std::fabs(r.x * rot_before.x + r.y * rot_before.y + r.z * rot_before.z + r.w * rot_before.w), 1.0f,
                1e-4f);
    EXPECT_TRUE(vec_near(loose->lossy_scale(), Vec3{1, 1, 1}, 1e-4f));
    EXPECT_EQ(root->child(0)->name(), "Arm") << "earlier children keep their indices";
}

TEST_F(ObjectTest, LookAtTurnsForwardTowardThePoint) {
    Object* loose = scene->find("Loose");
    loose->look_at({5, 5, 15});
    EXPECT_TRUE(vec_near(rotate(loose->rotation(), {0, 0, 1}), Vec3{0, 0, 1}, 1e-4f));
    loose->look_at({15, 5, 5});
    EXPECT_TRUE(vec_near(rotate(loose->rotation(), {0, 0, 1}), Vec3{1, 0, 0}, 1e-4f));
}

TEST_F(ObjectTest, MainCameraMapsWorldToScreenAndBack) {
    Camera* cam = main_camera(*scene);
    ASSERT_NE(cam, nullptr);
    // The camera at (0,10,-10) looking 45 degrees down sees the origin at the screen centre.
    const Vec3 s = cam->world_to_screen({0, 0, 0});
    EXPECT_NEAR(s.x, 640.0f, 1e-2f);
    EXPECT_NEAR(s.y, 360.0f, 1e-2f);
    EXPECT_NEAR(s.z, std::sqrt(200.0f), 1e-3f);
    // Points right of and above the centre land right of and above it (origin bottom left, y up).
    const Vec3 right = cam->world_to_screen({1, 0, 0});
    EXPECT_GT(right.x, 640.0f);
    const Vec3 up = cam->world_to_screen({0, 0, 1});
    EXPECT_GT(up.y, 360.0f);
    for (const Vec3 p : {Vec3{1, 2, 3}, Vec3{-4, 0, 7}, Vec3{0.5f, -1, 2}}) {
        EXPECT_TRUE(vec_near(cam->screen_to_world(cam->world_to_screen(p)), p, 1e-3f));
    }
}

// An index past the end of a shared array, or into one that is not set, is
// a fault of the game's code: checked builds stop there naming the index.
TEST(SharedArrayCheck, AnIndexPastTheEndStopsACheckedBuild) {
    if constexpr (!kChecksOn) GTEST_SKIP() << "without checks such an index is undefined";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const SharedArray<int> three = SharedArray<int>::make(3, 7);
    EXPECT_EQ(three[2], 7);
    EXPECT_DEATH(static_cast<void>(three[3]), "index 3 into a shared array of 3");
    const SharedArray<int> unset;
    EXPECT_DEATH(static_cast<void>(unset[0]), "index 0 into a shared array of 0 \\(not set\\)");
}

}  // namespace
}  // namespace ga::test
