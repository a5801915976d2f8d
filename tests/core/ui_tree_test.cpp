/*
 * Checks the list of elements UiTree builds from the menu scene and what a hit test on it returns.
 * The fixture loads the scene, and its helpers rebuild the tree at 1280x720 before reading it, so
 * changes a test makes to objects are taken in. Elements are listed from back to front, and a hit
 * looks for the topmost one that takes touches, then for the object that handles it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ui_tree.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"
#include "support/case_name.hpp"
#include "support/test_world.hpp"
#include "ui_scene.hpp"

namespace ga {
namespace {

class UiTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.registry.add<test::ChoiceRecorder>();
        world.add_scene(test::kUiScene);
        world.start();
        scene = &world.load("Menu");
    }
    Object& find(std::string_view path) { return *scene->find(path); }
    std::vector<std::string> paths() {
        tree.build(*scene, {1280, 720});
        std::vector<std::string> out;
        for (const UiElement& e : tree.elements()) out.push_back(e.object->path());
        return out;
    }
    // Gives an empty string when there is no handler, whether nothing took the touch or what took
    // it has no handler.
    std::string handler_at(float x, float y) {
        tree.build(*scene, {1280, 720});
        const UiHit h = tree.hit({x, y});
        return h.handler != nullptr ? h.handler->path() : "";
    }

    // Declared before the tree, so it is destroyed after it: the tree's elements point to objects
    // of this world's scene.
    test::TestWorld world;
    SceneImpl* scene = nullptr;
    UiTree tree;
};

TEST_F(UiTreeTest, CanvasesBySortOrderThenParentsBeforeChildren) {
    // Popup comes first in the scene text but last here, because its sortOrder of 5 is above the
    // other canvas's 0. Hidden and its child Inner are missing because Hidden is inactive.
    const std::vector<std::string> expected = {
        "Canvas",      "Canvas/Back",  "Canvas/Play",    "Canvas/Play/Text", "Canvas/Play/Icon",  "Canvas/Locked",
        "Canvas/Name", "Canvas/Under", "Canvas/Blocker", "Canvas/Group",     "Canvas/Group/Deep", "Canvas/Overlay",
        "Popup",       "Popup/Ok"};
    EXPECT_EQ(paths(), expected);
}

TEST_F(UiTreeTest, InactiveObjectsAndDisabledCanvasesAreLeftOut) {
    find("Canvas/Locked").set_active(false);
    // Only the Canvas component is disabled and the Popup object stays active, yet its whole
    // subtree must drop out.
    find("Popup").get_component<Canvas>()->set_enabled(false);
    const std::vector<std::string> p = paths();
    for (const char* gone : {"Canvas/Locked", "Canvas/Hidden", "Canvas/Hidden/Inner", "Popup", "Popup/Ok"}) {
        EXPECT_EQ(std::count(p.begin(), p.end(), gone), 0) << gone;
    }
    EXPECT_EQ(handler_at(240, 360), "Canvas/Under") << "with the popup's canvas off, the button under it shows";
}

TEST_F(UiTreeTest, ObjectWithoutUiRectFillsItsParent) {
    tree.build(*scene, {1280, 720});
    // Group takes the full canvas, so Deep, anchored to Group's bottom left with size 10x10, ends
    // up in the corner of the screen.
    for (const UiElement& e : tree.elements()) {
        if (e.object->name() == "Group") {
            EXPECT_EQ(e.box, (UiBox{0, 0, 1280, 720}));
        }
        if (e.object->name() == "Deep") {
            EXPECT_EQ(e.box, (UiBox{0, 0, 10, 10}));
        }
    }
}

struct HitCase {
    const char* name;
    Vec2 point;
    const char* handler;  // "" for none
};

class UiHitTest : public UiTreeTest, public ::testing::WithParamInterface<HitCase> {};

TEST_P(UiHitTest, TopmostTouchableElementAndItsHandler) {
    const HitCase& c = GetParam();
    EXPECT_EQ(handler_at(c.point.x, c.point.y), c.handler);
}

// Play spans x from 540 to 740, with the left edge inside and the right edge outside. The right
// edge is tried at y 330 because Blocker covers x 710 to 750 from y 340 up and would hide the
// result. Blocker takes the touch at (730, 360) but has no handler, so Play beneath it gets
// nothing. Locked is still reported although it is not interactable; refusing the click is left to
// the UI step.
const HitCase kHits[] = {
    {"ButtonThroughOverlayThatLetsTouchesPass", {600, 360}, "Canvas/Play"},
    {"ImageInsideButtonActsForIt", {570, 360}, "Canvas/Play"},
    {"ButtonLeftEdgeIsInside", {540, 360}, "Canvas/Play"},
    {"ButtonRightEdgeIsOutside", {740, 330}, ""},
    {"ImageOverButtonTakesTheTouch", {730, 360}, ""},
    {"NonInteractableButtonStillHandles", {640, 210}, "Canvas/Locked"},
    {"ButtonUnderInactiveParentIsNotThere", {1040, 360}, ""},
    {"HigherSortOrderCanvasOnTop", {240, 360}, "Popup/Ok"},
    {"TextField", {640, 510}, "Canvas/Name"},
    {"NothingButBackground", {100, 100}, ""},
};

INSTANTIATE_TEST_SUITE_P(Ui, UiHitTest, ::testing::ValuesIn(kHits), test::CaseName{});

}  // namespace
}  // namespace ga
