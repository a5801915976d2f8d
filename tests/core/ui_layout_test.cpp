/*
 * Checks UI layout at two levels: the canvas scale worked out from screen and reference sizes, and
 * the pixel box an element gets when a scene is laid out. The first suite calls
 * canvas_scale_factor directly. The second puts one element on a canvas, with a parent between
 * them in some cases, runs UiTree::build and picks that element out of the result. Tables of cases
 * drive both suites. Boxes are in pixels, with the origin at the bottom left and y pointing up.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/core/ui_layout.hpp"
#include "engine/core/ui_tree.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"
#include "support/case_name.hpp"
#include "support/test_world.hpp"

namespace ga {
namespace {

struct ScaleCase {
    const char* name;
    Vec2 screen;
    Vec2 reference;
    // 0 fits the reference width, 1 fits its height, and values between blend the two. The table
    // expects 3 to act like 1.
    float match;
    float expected;
};

class CanvasScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// With the fits w = screen.x / reference.x and h = screen.y / reference.y, the blend is w^(1 -
// match) * h^match. For 2400x1080 on 1280x720 the fits are 1.875 and 1.5, so match 0.25 gives
// 1.875^0.75 * 1.5^0.25 = 1.77327.
TEST_P(CanvasScaleTest, BlendsWidthAndHeightFitInLogSpace) {
    const ScaleCase& c = GetParam();
    EXPECT_NEAR(canvas_scale_factor(c.screen, c.reference, c.match), c.expected, 1e-4f);
}

// A zero in the screen or the reference gives scale 1, so there is no division by zero to carry
// into the layout. On the 780x1688 screen the scale is capped at 780 / 720 = 1.08333 whichever way
// up the reference is, while a blend already below the cap, such as 780 / 1280 = 0.609375, stays
// as it is.
const ScaleCase kScales[] = {
    {"ReferenceSize", {1280, 720}, {1280, 720}, 0.5f, 1.0f},
    {"DoubleSize", {2560, 1440}, {1280, 720}, 0.3f, 2.0f},
    {"PortraitFitWidth", {720, 1280}, {1280, 720}, 0.0f, 0.5625f},
    {"PortraitFitHeight", {720, 1280}, {1280, 720}, 1.0f, 1.7778f},
    // Half way in log space: the geometric mean of the two fits.
    {"PortraitHalfWay", {720, 1280}, {1280, 720}, 0.5f, 1.0f},
    {"WidePhoneHalfWay", {2400, 1080}, {1280, 720}, 0.5f, 1.67705f},
    {"WidePhoneQuarter", {2400, 1080}, {1280, 720}, 0.25f, 1.77327f},
    {"MatchAboveOneIsHeight", {720, 1280}, {1280, 720}, 3.0f, 1.7778f},
    // Taller than 9:16: the reference's short side (720 units) spans the
    // width, where the blend (1.195) would push 60 units off each edge.
    {"TallPhoneWidthDecides", {780, 1688}, {1280, 720}, 0.5f, 1.08333f},
    {"TallPhoneFitWidthKept", {780, 1688}, {1280, 720}, 0.0f, 0.609375f},
    {"TallPhoneUprightReference", {780, 1688}, {720, 1280}, 0.5f, 1.08333f},
    {"NoScreenYet", {0, 0}, {1280, 720}, 0.5f, 1.0f},
    {"NoReference", {1280, 720}, {0, 720}, 0.5f, 1.0f},
};

INSTANTIATE_TEST_SUITE_P(Ui, CanvasScaleTest, ::testing::ValuesIn(kScales), test::CaseName{});

// One element on a canvas (optionally inside a parent element), laid out
// through the scene's UI tree, against the pixel box it must get.
struct LayoutCase {
    const char* name;
    Vec2 screen;
    float match;
    UiRectLayout rect;
    // Goes into the object's local position, which the layout adds on top of anchoredPosition.
    Vec2 local_offset;
    // Scales the box around its own pivot, so the pivot point stays where it is.
    Vec2 local_scale;
    std::optional<UiRectLayout> parent;
    // Read only when parent is set; rows without a parent leave it empty.
    Vec2 parent_scale;
    UiBox expected;
};

// The pairs are anchorMin, anchorMax, pivot, anchoredPosition and sizeDelta, in that order.
// Anchors are fractions of the parent's box, with (0, 0) at the bottom left.
constexpr UiRectLayout kCentre100{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100}};
// The pivot is the top right corner, so on 1280x720 that corner lands at (1280 - 30, 720 - 24) =
// (1250, 696) and the box reaches 220 left and 60 down from it.
constexpr UiRectLayout kTopRightBadge{{1, 1}, {1, 1}, {1, 1}, {-30, -24}, {220, 60}};
constexpr UiRectLayout kFill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
// With stretched anchors sizeDelta is added to the parent's size, so -40 and -20 leave a margin of
// 20 at the left and right and 10 at the top and bottom.
constexpr UiRectLayout kInset{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}};
constexpr UiRectLayout kBottomLeft{{0, 0}, {0, 0}, {0, 0}, {10, 20}, {200, 50}};
constexpr UiRectLayout kTopBar{{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}};
constexpr UiRectLayout kPanel{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200}};
constexpr UiRectLayout kPanelCorner{{0, 1}, {0, 1}, {0, 1}, {10, -10}, {50, 50}};

class UiLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(UiLayoutTest, PixelBoxAtScreenSize) {
    const LayoutCase& c = GetParam();
    test::TestWorld world;
    // The canvas gives no reference size, so the expected boxes rest on its default of 1280x720.
    world.add_scene(R"({"name": "L", "buildIndex": 0, "objects": [
        {"name": "Canvas", "components": [{"type": "Canvas"}]}]})");
    world.start();
    SceneImpl& scene = world.load("L");
    Object& canvas_object = *scene.find("Canvas");
    canvas_object.get_component<Canvas>()->matchWidthOrHeight = c.match;

    Object* parent = &canvas_object;
    if (c.parent) {
        // The parent sits between canvas and element, so the element's anchors then refer to the
        // parent's box and no longer to the whole screen.
        parent = &scene.create_object("Parent", &canvas_object);
        auto& r = parent->add_component<UiRect>();
        r.anchorMin = c.parent->anchorMin;
        r.anchorMax = c.parent->anchorMax;
        r.pivot = c.parent->pivot;
        r.anchoredPosition = c.parent->anchoredPosition;
        r.sizeDelta = c.parent->sizeDelta;
        parent->set_local_scale({c.parent_scale.x, c.parent_scale.y, 1});
    }
    Object& element = scene.create_object("Element", parent);
    auto& r = element.add_component<UiRect>();
    r.anchorMin = c.rect.anchorMin;
    r.anchorMax = c.rect.anchorMax;
    r.pivot = c.rect.pivot;
    r.anchoredPosition = c.rect.anchoredPosition;
    r.sizeDelta = c.rect.sizeDelta;
    element.set_local_position({c.local_offset.x, c.local_offset.y, 0});
    element.set_local_scale({c.local_scale.x, c.local_scale.y, 1});

    UiTree tree;
    tree.build(scene, c.screen);
    // The tree also lists the canvas and the parent, so the element is found by its address. The
    // pointer refers to an entry of the tree and is used only while the tree stands unchanged.
    const UiElement* found = nullptr;
    for (const UiElement& e : tree.elements())
        if (e.object == &element) found = &e;
    ASSERT_NE(found, nullptr);
    EXPECT_NEAR(found->box.x0, c.expected.x0, 0.01f);
    EXPECT_NEAR(found->box.y0, c.expected.y0, 0.01f);
    EXPECT_NEAR(found->box.x1, c.expected.x1, 0.01f);
    EXPECT_NEAR(found->box.y1, c.expected.y1, 0.01f);
}

// Two rows traced. ChildOfPulsingPanel: the 400x200 panel at scale 2 covers (240, 160)-(1040,
// 560); the child's offset of 10 and size of 50 double as well, so its top left is (260, 540) and
// its box (260, 440)-(360, 540). PortraitFitWidthBadge: at scale 0.5625 the right edge is 720 - 30
// * 0.5625 = 703.125 and the width 220 * 0.5625 = 123.75, which puts the left edge at 579.375.
const LayoutCase kLayouts[] = {
    // Landscape at the reference size: reference units are pixels.
    {"CentreBox", {1280, 720}, 0.5f, kCentre100, {}, {1, 1}, {}, {}, {590, 310, 690, 410}},
    {"TopRightBadge", {1280, 720}, 0.5f, kTopRightBadge, {}, {1, 1}, {}, {}, {1030, 636, 1250, 696}},
    {"StretchFill", {1280, 720}, 0.5f, kFill, {}, {1, 1}, {}, {}, {0, 0, 1280, 720}},
    {"StretchInset", {1280, 720}, 0.5f, kInset, {}, {1, 1}, {}, {}, {20, 10, 1260, 710}},
    {"BottomLeftPivot", {1280, 720}, 0.5f, kBottomLeft, {}, {1, 1}, {}, {}, {10, 20, 210, 70}},
    {"TopBarStretchesWidth", {1280, 720}, 0.5f, kTopBar, {}, {1, 1}, {}, {}, {0, 640, 1280, 720}},
    // Animators: a pulse scales around the pivot, a bob moves by the offset.
    {"PulseAroundCentre", {1280, 720}, 0.5f, kCentre100, {}, {1.5f, 1.5f}, {}, {}, {565, 285, 715, 435}},
    {"PulseAroundCornerPivot", {1280, 720}, 0.5f, kBottomLeft, {}, {2, 2}, {}, {}, {10, 20, 410, 120}},
    {"BobMovesUp", {1280, 720}, 0.5f, kCentre100, {0, 8}, {1, 1}, {}, {}, {590, 318, 690, 418}},
    // A parent's pulse scales its children with it, around its own pivot.
    {"ChildOfPulsingPanel", {1280, 720}, 0.5f, kPanelCorner, {}, {1, 1}, kPanel, {2, 2}, {260, 440, 360, 540}},
    {"ChildOfPanel", {1280, 720}, 0.5f, kPanelCorner, {}, {1, 1}, kPanel, {1, 1}, {450, 400, 500, 450}},
    // A bigger landscape screen scales everything.
    {"FullHdBadge", {1920, 1080}, 0.5f, kTopRightBadge, {}, {1, 1}, {}, {}, {1545, 954, 1875, 1044}},
    {"WidePhoneCentre", {2400, 1080}, 0.5f, kCentre100, {}, {1, 1}, {}, {}, {1116.147f, 456.147f, 1283.853f, 623.853f}},
    // Portrait phone: at match 0.5 the scale stays 1 and anchors follow the screen.
    {"PortraitCentreBox", {720, 1280}, 0.5f, kCentre100, {}, {1, 1}, {}, {}, {310, 590, 410, 690}},
    {"PortraitTopRightBadge", {720, 1280}, 0.5f, kTopRightBadge, {}, {1, 1}, {}, {}, {470, 1196, 690, 1256}},
    {"PortraitTopBar", {720, 1280}, 0.5f, kTopBar, {}, {1, 1}, {}, {}, {0, 1200, 720, 1280}},
    {"PortraitInset", {720, 1280}, 0.5f, kInset, {}, {1, 1}, {}, {}, {20, 10, 700, 1270}},
    // Portrait fitted to the width: everything shrinks to 0.5625.
    {"PortraitFitWidthBadge",
     {720, 1280},
     0.0f,
     kTopRightBadge,
     {},
     {1, 1},
     {},
     {},
     {579.375f, 1232.75f, 703.125f, 1266.5f}},
    {"PortraitFitWidthCentre",
     {720, 1280},
     0.0f,
     kCentre100,
     {},
     {1, 1},
     {},
     {},
     {331.875f, 611.875f, 388.125f, 668.125f}},
};

INSTANTIATE_TEST_SUITE_P(Ui, UiLayoutTest, ::testing::ValuesIn(kLayouts), test::CaseName{});

}  // namespace
}  // namespace ga
