// The engine's navigation cache: shared by the scenes of one engine (so an
// arena baked once is not baked again), its own for every engine, and safe
// to drop while a scene still uses the old one.
#include <gtest/gtest.h>

#include "engine/nav_recast/recast_nav_backend.hpp"
#include "platform/navigation.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

// Bakes navigation meshes in small worlds and compares the address of the engine's navigation
// cache before and after, to see when it is shared, separate or replaced. The fixture starts a
// world with a floor and a surface object; load_and_bake then loads that scene, bakes it and asks
// for a point on the mesh. A world must go through start before load_and_bake, because start adds
// the scene and hands over the Recast backend.
class NavCacheTest : public ::testing::Test {
protected:
    static void start(TestWorld& w) {
        // The floor is 1 high and set 0.5 down, which puts its top at y = 0, the height of the
        // point load_and_bake asks for.
        w.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [
            {"name": "Floor", "position": [0, -0.5, 0], "components": [
                {"type": "Collider", "size": [20, 1, 20], "isStatic": true}, {"type": "NavMeshArea", "area": 0}]},
            {"name": "Surface", "components": [{"type": "NavMeshSurface"}]}]})");
        BackendFactory backends;
        backends.make_nav = &make_recast_nav_backend;
        w.start(backends);
    }
    static bool load_and_bake(TestWorld& w) {
        SceneImpl& scene = w.load("S");
        // The point is asked for only if the bake succeeded, so a true result means both worked.
        return scene.find("Surface")->get_component<NavMeshSurface>()->build_navmesh() &&
               nav_nearest_point(scene, {1, 0, 1}, 0.5f, 1u).has_value();
    }
    void SetUp() override { start(world); }
    TestWorld world;
};

TEST_F(NavCacheTest, ScenesOfOneEngineShareIt) {
    ASSERT_TRUE(load_and_bake(world));
    const BackendCache* cache = world.engine->nav_cache().get();
    ASSERT_NE(cache, nullptr);
    ASSERT_TRUE(load_and_bake(world));
    EXPECT_EQ(world.engine->nav_cache().get(), cache);

    TestWorld other;
    start(other);
    ASSERT_TRUE(load_and_bake(other));
    EXPECT_NE(other.engine->nav_cache().get(), cache) << "every engine has its own";
}

TEST_F(NavCacheTest, DroppedWhileASceneUsesItIsSafe) {
    ASSERT_TRUE(load_and_bake(world));
    const BackendCache* old_cache = world.engine->nav_cache().get();
    world.engine->drop_backend_caches();
    EXPECT_EQ(world.engine->nav_cache(), nullptr);
    SceneImpl& scene = *world.engine->scene();
    EXPECT_TRUE(scene.find("Surface")->get_component<NavMeshSurface>()->build_navmesh())
        << "the scene keeps the old one";
    world.frames(2);
    ASSERT_TRUE(load_and_bake(world));
    EXPECT_NE(world.engine->nav_cache(), nullptr);
    EXPECT_NE(world.engine->nav_cache().get(), old_cache);
}

}  // namespace
}  // namespace ga::test
