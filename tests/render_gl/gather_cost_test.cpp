// Allocation counts of the scene gatherer. Its own program: it replaces the
// global operator new to count.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "../core/ui_scene.hpp"
#include "engine/render_gl/scene_gather.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"
#include "scene_fixture.hpp"
#include "world_scene.hpp"

namespace {
// Shared by operator new and AllocationCount. These are plain variables, so a counted scope
// assumes that only one thread allocates.
std::size_t g_allocations = 0;
bool g_counting = false;

// Counts the allocations of one scope.
class AllocationCount {
public:
    // Scopes must not nest: an inner one would reset the outer count, and its end would stop the
    // counting.
    AllocationCount() {
        g_allocations = 0;
        g_counting = true;
    }
    ~AllocationCount() { g_counting = false; }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;
    std::size_t so_far() const { return g_allocations; }
};
}  // namespace

void* operator new(std::size_t n) {
    if (g_counting) ++g_allocations;
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
// Memory from the operator new above comes from malloc, so both deletes must hand it to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace ga::gfx {
namespace {

// Takes uploads without a GL context and answers each with 0.
class NoStore final : public TextureStore {
public:
    int upload_texture(int, int, std::span<const std::uint8_t>) override { return 0; }
};

TEST(GatherCostTest, SteadyWorldAllocatesNothingAfterWarmUp) {
    test::SceneFixture world;
    ASSERT_TRUE(world.add_scene(test::kWorldScene));
    Scene& scene = world.load("World");
    // A text longer than any short-string buffer, on a label that comes and
    // goes, so the list shrinks and grows again.
    world.component<WorldLabel>("Base/Tag").text = "a name long enough to live on the heap";
    FontAtlas font;
    std::string error;
    ASSERT_TRUE(font.load(kDefaultFontPath, error)) << error;
    NoStore store;
    SceneGatherer gatherer(&font, &store);
    DrawList list;
    for (int i = 0; i < 3; ++i) gatherer.gather(scene, world.ui(), list);
    world.find("Base/Tag").set_active(false);
    gatherer.gather(scene, world.ui(), list);
    world.find("Base/Tag").set_active(true);

    std::size_t allocations = 0;
    // The counted gathers see the tag on, on, off and on again, so the list both shrinks and
    // regrows. Switching the tag happens outside the inner scope, so its own allocations are not
    // counted.
    for (int i = 0; i < 4; ++i) {
        {
            const AllocationCount count;
            gatherer.gather(scene, world.ui(), list);
            allocations += count.so_far();
        }
        world.find("Base/Tag").set_active(i % 2 == 0);
    }
    EXPECT_EQ(allocations, 0u);
    // Without this, a gatherer that produced nothing would pass with zero allocations.
    EXPECT_FALSE(list.meshes.empty());
}

TEST(GatherCostTest, SteadyUiAllocatesNothingAfterWarmUp) {
    test::SceneFixture world;
    ASSERT_TRUE(world.add_scene(test::kUiScene));
    Scene& scene = world.load("Menu");
    world.component<Label>("Canvas/Play/Text").text = "a label long enough to live on the heap";
    // With neither font nor store, the gatherer must still list the quads and texts of the UI.
    SceneGatherer gatherer(nullptr, nullptr);
    DrawList list;
    for (int i = 0; i < 3; ++i) gatherer.gather(scene, world.ui(), list);
    std::size_t allocations = 0;
    {
        const AllocationCount count;
        for (int i = 0; i < 4; ++i) gatherer.gather(scene, world.ui(), list);
        allocations = count.so_far();
    }
    EXPECT_EQ(allocations, 0u);
    EXPECT_FALSE(list.ui_quads.empty());
    EXPECT_FALSE(list.ui_texts.empty());
}

}  // namespace
}  // namespace ga::gfx
