// What the match camera shows on screens of every shape: with the player at
// its start point, both side walls at the player's depth and the two far
// corners are on screen in every arena, from a wide window to a phone held
// upright.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/match/camera_follow.hpp"
#include "platform/camera.hpp"
#include "platform/physics.hpp"
#include "support/case_name.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

struct ScreenCase {
    const char* name;
    Vec2 size;
};

const ScreenCase kScreens[] = {
    {"Wide16x9", {1280, 720}}, {"FourByThree", {960, 720}}, {"Square", {720, 720}}, {"Upright9x16", {405, 720}}};

// The inner faces of an arena's walls, from their box colliders.
struct WallBox {
    float west, east, north;
    float top;
};

WallBox walls_of(const Object& arena) {
    const auto face = [&](const char* name, int axis, float side) {
        const Object& wall = *arena.find_child(name);
        const Collider& c = *wall.get_component<Collider>();
        return wall.position()[axis] + side * 0.5f * c.size[axis];
    };
    const Object& west = *arena.find_child("WallW");
    return {face("WallW", 0, 1.0f), face("WallE", 0, -1.0f), face("WallN", 2, -1.0f),
            west.position().y + 0.5f * west.get_component<Collider>()->size.y};
}

const Object* arena_in(const Scene& scene) {
    for (const Object* root : scene.roots())
        if (root->name().rfind("Arena", 0) == 0) return root;
    return nullptr;
}

class MatchViewTest : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(MatchViewTest, SeesBothSideWallsAtThePlayersDepthAndTheFarCornersInEveryArena) {
    const Vec2 screen = GetParam().size;
    for (int a = 0; a < 20; ++a) {
        SCOPED_TRACE("arena " + std::to_string(a));
        MatchWorld w(3);
        sound_off(w);
        w.prefs.set_int(std::string(keys::kArenaSelected), a);
        w.engine->set_screen_size(screen);
        SceneImpl& scene = w.load_match();
        const Object* arena = arena_in(scene);
        ASSERT_NE(arena, nullptr);
        const WallBox box = walls_of(*arena);
        const Camera& cam = *main_camera(scene);
        // The player at its start point and the camera settled at its offset.
        const Vec3 player = w.director().object().position();
        w.slot(0).set_position(player);
        cam.object().set_position(player + cam.object().get_component<CameraFollow>()->offset);
        cam.object().look_at(player, kWorldUp);

        const CameraLens lens = cam.lens();
        const Vec3 forward = rotate(lens.rotation, Vec3{0, 0, 1});
        const float depth = dot(player - lens.position, forward);
        // The point of the wall x at height y whose depth is the player's.
        const auto at_players_depth = [&](float x, float y) {
            const float z = lens.position.z +
                            (depth - (x - lens.position.x) * forward.x - (y - lens.position.y) * forward.y) / forward.z;
            return Vec3{x, y, z};
        };
        const Vec3 points[] = {
            at_players_depth(box.west, 0.0f),    at_players_depth(box.west, box.top), at_players_depth(box.east, 0.0f),
            at_players_depth(box.east, box.top), {box.west, 0.0f, box.north},         {box.west, box.top, box.north},
            {box.east, 0.0f, box.north},         {box.east, box.top, box.north},
        };
        for (const Vec3& p : points) {
            const Vec3 s = cam.world_to_screen(p);
            SCOPED_TRACE(::testing::Message() << "point " << p.x << ", " << p.y << ", " << p.z);
            EXPECT_GT(s.z, cam.nearClip);
            EXPECT_GE(s.x, 0.0f);
            EXPECT_LE(s.x, screen.x);
            EXPECT_GE(s.y, 0.0f);
            EXPECT_LE(s.y, screen.y);
        }
        // Steering maps through the same lens: the point under a pixel is
        // the point drawn there.
        const Vec3 s = cam.world_to_screen(points[0]);
        EXPECT_LT(distance(cam.screen_to_world(s), points[0]), 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, MatchViewTest, ::testing::ValuesIn(kScreens), CaseName{});

// Wide screens keep the scene's own camera; only narrower ones change it.
TEST(MatchViewWide, AtSixteenByNineTheLensIsTheCameraItself) {
    MatchWorld w(3);
    sound_off(w);
    w.engine->set_screen_size({1280, 720});
    SceneImpl& scene = w.load_match();
    const Camera& cam = *main_camera(scene);
    const CameraLens lens = cam.lens();
    EXPECT_FLOAT_EQ(lens.fov_y_deg, cam.fieldOfView);
    EXPECT_LT(distance(lens.position, cam.object().position()), 1e-5f);
}

}  // namespace
}  // namespace ga::test
