// Shortcuts the frame takes must give exactly what the plain calls give:
// the one-walk world placement against position(), rotation() and
// lossy_scale(); the allocation-free main-camera search against its
// depth-first rule; a held tool's cached rotation against its field; the
// scene's remembered find_component answers against additions and removals.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "engine/core/world_placement.hpp"
#include "platform/camera.hpp"
#include "platform/ui.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

// Builds small scenes, asks a shortcut for its answer and holds it against the plain calls or a
// known result. Float results go through the same_bits overloads, which compare bit patterns
// component by component, so a rounding difference or a changed sign of zero fails where a
// tolerance would let it pass. Placement and camera checks run over tables of cases, each in its
// own world. The held tool and find_component checks change a live scene and run frames between a
// change and the next question where the change needs one.
bool same_bits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
::testing::AssertionResult same_bits(const Vec3& a, const Vec3& b) {
    if (same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z)) return ::testing::AssertionSuccess();
    // A stream prints six significant digits by default, so values that differ only in their last
    // bits can look equal in this message.
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}
::testing::AssertionResult same_bits(const Quat& a, const Quat& b) {
    if (same_bits(a.x, b.x) && same_bits(a.y, b.y) && same_bits(a.z, b.z) && same_bits(a.w, b.w))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

// ---- world placement ------------------------------------------------------

struct ChainCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores and must differ from the other cases.
    const char* name;
    int depth;  // parents above the object; 16 is the one-walk limit
};

// Starts with an empty scene; each test builds the chain of the depth its case asks for.
class WorldPlacementTest : public ::testing::TestWithParam<ChainCase> {
protected:
    void SetUp() override {
        world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": []})");
        world.start();
        scene = &world.load("S");
    }
    // A chain of turned, non-uniformly scaled, offset objects; the last one is returned.
    Object& chain(int depth) {
        Object* o = &scene->create_object("C0");
        // The loop runs depth + 1 times, since C0 is the root and has no parent: depth 16 makes C0
        // to C16, and C16 has 16 parents above it.
        for (int i = 0; i <= depth; ++i) {
            const auto f = static_cast<float>(i);
            if (i > 0) o = &scene->create_object("C" + std::to_string(i), o);
            // The numbers change with the level so that a skipped or swapped level shows in the
            // result. Level 1 gets position (1.3, -1.7, 0.21) and scale (1.2, 0.9, -1.3), level 2
            // gets (2.3, -3.4, 0.22) and (1.3, 0.9, 0.7).
            o->set_local_position({0.3f + f, -1.7f * f, 0.01f * f + 0.2f});
            // The raw components are not of unit length (level 0 has a squared length of 1.39), so
            // they are normalized before use as a rotation.
            o->set_local_rotation(normalized(Quat{0.1f * f, 0.7f, -0.3f + 0.05f * f, 0.9f}));
            // Odd levels are mirrored along z, which brings negative scales into the products as
            // well.
            o->set_local_scale({1.1f + 0.1f * f, 0.9f, i % 2 ? -1.3f : 0.7f});
        }
        return *o;
    }
    TestWorld world;
    SceneImpl* scene = nullptr;
};

TEST_P(WorldPlacementTest, OneWalkGivesTheSeparateWalksBitForBit) {
    const Object& o = chain(GetParam().depth);
    const WorldPlacement p = world_placement(o);
    EXPECT_TRUE(same_bits(p.position, o.position()));
    EXPECT_TRUE(same_bits(p.rotation, o.rotation()));
    EXPECT_TRUE(same_bits(p.scale, o.lossy_scale()));
}

// Depths 16 and 23 lie on the two sides of the one-walk limit; the results must match the separate
// calls on both.
INSTANTIATE_TEST_SUITE_P(Chains, WorldPlacementTest,
                         ::testing::Values(ChainCase{"Root", 0}, ChainCase{"Child", 1}, ChainCase{"Deep", 5},
                                           ChainCase{"AtTheLimit", 16}, ChainCase{"PastTheLimit", 23}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// ---- main camera ----------------------------------------------------------

struct CameraCase {
    const char* name;
    const char* objects;   // the scene's object list
    const char* expected;  // path of the camera's object, or "" for none
};

class MainCameraTest : public ::testing::TestWithParam<CameraCase> {};

TEST_P(MainCameraTest, FirstActiveEnabledMainCameraDepthFirst) {
    TestWorld world;
    // The case supplies only the object list, brackets included; the rest of the scene's JSON is
    // wrapped around it here.
    world.add_scene(std::string(R"({"name": "S", "buildIndex": 0, "objects": )") + GetParam().objects + "}");
    world.start();
    SceneImpl& scene = world.load("S");
    Camera* cam = main_camera(scene);
    if (std::string(GetParam().expected).empty()) {
        EXPECT_EQ(cam, nullptr);
    } else {
        ASSERT_NE(cam, nullptr);
        // The path tells which of several cameras was picked, which a check against null could
        // not.
        EXPECT_EQ(cam->object().path(), GetParam().expected);
    }
}

// Works by joining neighbouring string literals, so the argument must itself be a literal, and
// further fields must bring their own leading comma: passing the enabled field gives {"type":
// "Camera", "main": true, "enabled": false}.
#define GA_CAM(extra) R"({"type": "Camera", "main": true)" extra "}"
// Apart from the first, each case holds a camera that a wrong search would return. In the second,
// Top is nearer to the scene's roots than A/B/Deep, so a search level by level would pick Top; in
// the fourth, R/S2 would win over R/S1/X in the same way.
INSTANTIATE_TEST_SUITE_P(
    Scenes, MainCameraTest,
    ::testing::Values(
        CameraCase{"None", R"([{"name": "A"}])", ""},
        CameraCase{"UnderTheFirstRootBeforeALaterRoot",
                   R"([{"name": "A", "children": [{"name": "B", "children": [{"name": "Deep", "components": [)" GA_CAM(
                       "") R"(]}]}]},
                       {"name": "Top", "components": [)" GA_CAM("") R"(]}])",
                   "A/B/Deep"},
        CameraCase{"ParentBeforeItsChildren",
                   R"([{"name": "P", "components": [)" GA_CAM(
                       "") R"(], "children": [{"name": "K", "components": [)" GA_CAM("") R"(]}]}])",
                   "P"},
        CameraCase{"EarlierSiblingSubtreeFirst",
                   R"([{"name": "R", "children": [{"name": "S1", "children": [{"name": "X", "components": [)" GA_CAM(
                       "") R"(]}]},
                                                  {"name": "S2", "components": [)" GA_CAM("") R"(]}]}])",
                   "R/S1/X"},
        CameraCase{
            "SwitchedOffBranchSkipped",
            R"([{"name": "Off", "active": false, "children": [{"name": "In", "components": [)" GA_CAM("") R"(]}]},
                       {"name": "On", "components": [)" GA_CAM("") R"(]}])",
            "On"},
        CameraCase{"NotMainOrDisabledSkipped",
                   R"([{"name": "Side", "components": [{"type": "Camera", "main": false}]},
                       {"name": "Disabled", "components": [)" GA_CAM(R"(, "enabled": false)") R"(]},
                       {"name": "Main", "components": [)" GA_CAM("") R"(]}])",
                   "Main"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });
#undef GA_CAM

// ---- held tools -----------------------------------------------------------

class HeldToolTest : public ::testing::Test {
protected:
    // One frame runs at the end so that the animator has already applied the hold pose when a test
    // begins.
    void SetUp() override {
        world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [
            {"name": "Tool", "components": [{"type": "Animator", "animation": "hold",
                                             "holdPosition": [0.2, 0.5, 0.1], "holdRotation": [10, 20, 30]}]}]})");
        world.start();
        world.load("S");
        tool = world.engine->scene()->find("Tool");
        animator = tool->get_component<Animator>();
        world.frames(1);
    }
    TestWorld world;
    Object* tool = nullptr;
    Animator* animator = nullptr;
};

// Each new field value has to show after a single frame, and the expected rotation is worked out
// afresh from the angles, not read back from the animator.
TEST_F(HeldToolTest, FollowsItsHoldRotationWhenTheFieldChanges) {
    EXPECT_TRUE(same_bits(tool->local_rotation(), from_euler_degrees({10, 20, 30})));
    animator->holdRotation = {-45, 0, 90};
    world.frames(1);
    EXPECT_TRUE(same_bits(tool->local_rotation(), from_euler_degrees({-45, 0, 90})));
    // Minus zero is another rotation to the bit.
    animator->holdRotation = {-0.0f, 0, 0};
    world.frames(1);
    EXPECT_TRUE(same_bits(tool->local_rotation(), from_euler_degrees({-0.0f, 0, 0})));
}

TEST_F(HeldToolTest, FollowsAChangeOfAnimation) {
    tool->set_local_rotation(Quat::identity());
    animator->animation = Animator::Motion::spin;
    animator->speed = 0.25f;
    world.frames(1);
    // Spin turns by time times speed times one full turn in radians: at speed 0.25, one second
    // gives 0.25 * 6.2831853, about 1.5708, a quarter turn.
    const float t = static_cast<float>(world.engine->time().time);
    EXPECT_TRUE(same_bits(tool->local_rotation(), axis_angle(kWorldUp, t * 0.25f * 6.2831853f)));
    // Moves the tool off its hold position, so the position checked below can only come from the
    // hold being applied again.
    tool->set_local_position({7, 7, 7});
    // holdRotation has kept its value since the start, so watching the field alone would show no
    // change. The rotation must still be written again, because the spin has turned the tool in
    // the meantime.
    animator->animation = Animator::Motion::hold;
    world.frames(1);
    EXPECT_TRUE(same_bits(tool->local_position(), Vec3{0.2f, 0.5f, 0.1f}));
    EXPECT_TRUE(same_bits(tool->local_rotation(), from_euler_degrees({10, 20, 30})));
}

// ---- find_component ------------------------------------------------------

TEST(FindComponentTest, AnswersFollowAdditionsAndRemovals) {
    TestWorld world;
    world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [{"name": "A"}, {"name": "B"}]})");
    world.start();
    SceneImpl& scene = world.load("S");
    Object* a = scene.find("A");
    Object* b = scene.find("B");
    // Asking before any such component exists matters: a remembered "none" must give way once one
    // is added.
    EXPECT_EQ(scene.find_component<Animator>(), nullptr);
    EXPECT_EQ(scene.find_component<Label>(), nullptr);

    Animator& first = a->add_component<Animator>();
    EXPECT_EQ(scene.find_component<Animator>(), &first) << "a type asked for before it existed";
    Animator& second = b->add_component<Animator>();
    EXPECT_EQ(scene.find_component<Animator>(), &first) << "the first created wins";
    EXPECT_EQ(scene.find_component<Label>(), nullptr);

    // The removal is followed by a frame before the next question; the answer is checked only
    // after that frame.
    a->remove_component(first);
    world.frames(1);
    EXPECT_EQ(scene.find_component<Animator>(), &second);
    Animator& third = a->add_component<Animator>();
    // The third sits on A, which comes before B in the scene, yet the second still wins: the order
    // of creation decides, not the place in the hierarchy.
    EXPECT_EQ(scene.find_component<Animator>(), &second);
    b->remove_component(second);
    world.frames(1);
    EXPECT_EQ(scene.find_component<Animator>(), &third);
    a->remove_component(third);
    world.frames(1);
    EXPECT_EQ(scene.find_component<Animator>(), nullptr);
    EXPECT_EQ(scene.find_component<Label>(), nullptr);
    // Label has been asked for several times without success, while only animators came and went;
    // its first component must be found at once, with no frame in between.
    Label& label = b->add_component<Label>();
    EXPECT_EQ(scene.find_component<Label>(), &label);
}

}  // namespace
}  // namespace ga::test
