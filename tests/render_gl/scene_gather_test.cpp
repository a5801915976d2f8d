/*
 * Loads scenes through SceneFixture, lets SceneGatherer turn the scene and its laid-out UI into a
 * DrawList, and checks the meshes, labels, camera, quads and texts that come out. Tests change
 * components in place and gather again into the same list, so each gather has to reflect the scene
 * as it stands then. The gatherer itself is kept between gathers, because remembering which
 * sprites were uploaded is part of what the UI tests check. The world tests run without a font or
 * texture store; the UI tests use a loaded font and a store that only records uploads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../core/ui_scene.hpp"
#include "engine/render_gl/mat4.hpp"
#include "engine/render_gl/scene_gather.hpp"
#include "platform/camera.hpp"
#include "platform/rendering.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"
#include "scene_fixture.hpp"
#include "support/case_name.hpp"
#include "support/vec_near.hpp"
#include "world_scene.hpp"

namespace ga::gfx {
namespace {

// Takes the place of a real texture store: it keeps the size of each upload, so a test can count
// uploads and tell by the handle which sprite a quad uses.
class CountingStore final : public TextureStore {
public:
    int upload_texture(int w, int h, std::span<const std::uint8_t> rgba) override {
        uploads.push_back({w, h, rgba.size()});
        // The size is read after the push, so the first upload gets 1 - 1 + 100 = 100 and the
        // second 101. Neither can be mistaken for -1, which marks a quad without a texture.
        return static_cast<int>(uploads.size()) - 1 + 100;
    }
    struct Upload {
        int w, h;
        std::size_t bytes;
    };
    std::vector<Upload> uploads;
};

// ---- world ----

class WorldGatherTest : public ::testing::Test {
protected:
    // A failed ASSERT here makes googletest skip the test body, so no test runs with scene still
    // null.
    void SetUp() override {
        ASSERT_TRUE(world.add_scene(test::kWorldScene));
        scene = &world.load("World");
    }
    test::SceneFixture world;
    Scene* scene = nullptr;
    // These tests look only at meshes, world labels and the camera, so the gatherer gets neither a
    // font nor a texture store.
    SceneGatherer gatherer{nullptr, nullptr};
    DrawList list;
};

// Compares the model matrix by what it does to points rather than by its elements. The origin
// fixes the translation and the three unit points fix the axes; the fifth point mixes all three
// axes with uneven values.
TEST_F(WorldGatherTest, MeshPlacementIsObjectTransformTimesMeshOffsetRotationScale) {
    gatherer.gather(*scene, world.ui(), list);
    ASSERT_EQ(list.meshes.size(), 1u) << "only the arm: inactive and invisible meshes are left out";
    const MeshDraw& m = list.meshes[0];
    EXPECT_EQ(m.primitive, Primitive::capsule);
    EXPECT_EQ(m.color, (Color{0.9f, 0.5f, 0.1f, 0.75f}));

    const Object& arm = world.find("Base/Arm");
    const Renderer& r = *arm.get_component<Renderer>();
    const Quat mesh_rotation = from_euler_degrees(r.meshRotation);
    for (const Vec3& p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}, Vec3{-0.3f, 0.7f, 0.2f}}) {
        // Scale comes first, then rotation, then offset, all in the object's own space; the
        // object's transform is applied last. With uneven scales, swapping the first two steps
        // would give other points.
        const Vec3 in_object = r.meshOffset + rotate(mesh_rotation, scale(r.meshScale, p));
        EXPECT_TRUE(test::vec_near(transform_point(m.model, p), arm.transform_point(in_object), 1e-4f)) << "mesh point";
    }
}

// Takes the cameras away one by one, in the two ways a camera can drop out: through an inactive
// parent and through its own enabled flag. Each step gathers again, since the list holds the view
// of the last gather.
TEST_F(WorldGatherTest, MainCameraIsTheFirstActiveOneAsMainCameraFindsIt) {
    gatherer.gather(*scene, world.ui(), list);
    const Object& eye = world.find("Rig/Eye");
    ASSERT_EQ(main_camera(*scene), eye.get_component<Camera>());
    EXPECT_TRUE(test::vec_near(list.camera.position, eye.position(), 1e-4f)) << "camera position";
    // Directions are compared instead of quaternions, because q and -q are the same rotation but
    // differ in every component.
    const Vec3 forward = rotate(list.camera.rotation, {0, 0, 1});
    EXPECT_TRUE(test::vec_near(forward, rotate(eye.rotation(), {0, 0, 1}), 1e-4f)) << "camera forward";
    EXPECT_FLOAT_EQ(list.camera.fov_y_deg, 55);
    EXPECT_FLOAT_EQ(list.camera.near, 0.5f);
    EXPECT_FLOAT_EQ(list.camera.far, 80);
    EXPECT_EQ(list.clear, (Color{0.1f, 0.2f, 0.3f, 1}));

    // Eye is a child of Rig, so its camera goes out although neither Eye nor the camera was
    // touched.
    world.find("Rig").set_active(false);
    gatherer.gather(*scene, world.ui(), list);
    EXPECT_FLOAT_EQ(list.camera.fov_y_deg, 70) << "the next main camera takes over";
    world.find("Late").get_component<Camera>()->set_enabled(false);
    gatherer.gather(*scene, world.ui(), list);
    EXPECT_EQ(main_camera(*scene), nullptr);
    EXPECT_NE(list.clear, (Color{0.1f, 0.2f, 0.3f, 1})) << "no camera: a fixed view and clear colour";
    const Vec3 forward_none = rotate(list.camera.rotation, {0, 0, 1});
    EXPECT_LT(forward_none.y, 0) << "the fallback view looks down at the arena";
}

// Tag is a child of Base, so the position expected here is the one in the world, after the
// parent's transform.
TEST_F(WorldGatherTest, LabelsSitAtTheirObjectsWorldPosition) {
    gatherer.gather(*scene, world.ui(), list);
    ASSERT_EQ(list.labels.size(), 1u) << "an empty label draws nothing";
    const WorldText& t = list.labels[0];
    EXPECT_TRUE(test::vec_near(t.position, world.find("Base/Tag").position(), 1e-4f)) << "label position";
    EXPECT_EQ(t.text, "Ann");
    EXPECT_FLOAT_EQ(t.height, 0.3f);
    EXPECT_EQ(t.color, (Color{1, 1, 0, 1}));
}

// No frame runs between the switches and the gather, so active and enabled states must be read at
// gather time. One mesh goes and another comes, which leaves the count at one; only the primitive
// tells them apart.
TEST_F(WorldGatherTest, SwitchedOffAndReactivatedObjectsFollowAtOnce) {
    world.find("Base/Arm").get_component<Renderer>()->set_enabled(false);
    world.find("Shelf/Off").set_active(true);
    gatherer.gather(*scene, world.ui(), list);
    ASSERT_EQ(list.meshes.size(), 1u);
    EXPECT_EQ(list.meshes[0].primitive, Primitive::box) << "the box under the reactivated parent";
    world.find("Base").set_active(false);
    gatherer.gather(*scene, world.ui(), list);
    EXPECT_TRUE(list.labels.empty()) << "a label under an inactive parent";
}

struct MeshNameCase {
    const char* name;  // as scene data spells it
    Primitive primitive;
};

class MeshNameTest : public ::testing::TestWithParam<MeshNameCase> {};

// Builds a scene with one object whose Renderer names the mesh as scene data would, so the test
// covers the way from the name in JSON to the primitive drawn.
TEST_P(MeshNameTest, EachDataNameDrawsItsPrimitive) {
    test::SceneFixture one;
    ASSERT_TRUE(one.add_scene(std::string(R"({"name": "One", "buildIndex": 0, "objects": [
        {"name": "Thing", "components": [{"type": "Renderer", "mesh": ")") +
                              GetParam().name + R"("}]}]})"));
    Scene& s = one.load("One");
    // The message after the check is evaluated only when the check fails, so lines[0] is not read
    // from an empty log.
    ASSERT_TRUE(one.log.lines.empty()) << one.log.lines[0];
    SceneGatherer gatherer{nullptr, nullptr};
    DrawList list;
    gatherer.gather(s, one.ui(), list);
    ASSERT_EQ(list.meshes.size(), 1u);
    EXPECT_EQ(list.meshes[0].primitive, GetParam().primitive);
}

// Each name is also used as a test name below, so it must be unique and hold only letters, digits
// and underscores.
const MeshNameCase kMeshNames[] = {
    {"box", Primitive::box},           {"sphere", Primitive::sphere}, {"capsule", Primitive::capsule},
    {"cylinder", Primitive::cylinder}, {"cone", Primitive::cone},     {"plane", Primitive::plane},
    {"torus", Primitive::torus},       {"star", Primitive::star},     {"crown", Primitive::crown},
};

INSTANTIATE_TEST_SUITE_P(Gather, MeshNameTest, ::testing::ValuesIn(kMeshNames),
                         [](const ::testing::TestParamInfo<MeshNameCase>& p) { return std::string(p.param.name); });

// ---- UI ----

class UiGatherTest : public ::testing::Test {
protected:
    // The sprites differ in size, so the upload records show which one was sent; Empty has no
    // pixels at all.
    void SetUp() override {
        world.add_sprite(test::solid_sprite("Star", 4, 2, {1, 1, 0, 1}, {1, 0, 0, 1}));
        world.add_sprite(test::solid_sprite("Moon", 2, 2, {1, 1, 1, 1}, {1, 1, 1, 1}));
        world.add_sprite(test::solid_sprite("Empty", 0, 0, {}, {}));
        ASSERT_TRUE(world.add_scene(test::kUiScene));
        scene = &world.load("Menu");
        std::string error;
        ASSERT_TRUE(font.load(kDefaultFontPath, error)) << error;
    }
    // The quad drawn for an element's image: quads go out in element order,
    // so among elements of the same box the k-th one owns the k-th quad.
    const UiQuad* quad_of(const char* path) {
        // The layout is asked for with the screen size last given to world.ui(), so call this
        // after a gather that used the same size and scene state. The result points into list and
        // must be fetched again after the next gather.
        const Object* o = &world.find(path);
        const UiElement* wanted = nullptr;
        for (const UiElement& e : world.engine->ui_layout().elements())
            if (e.object == o) wanted = &e;
        if (wanted == nullptr) return nullptr;
        std::size_t k = 0;
        for (const UiElement& e : world.engine->ui_layout().elements()) {
            // The address compare counts on this call giving the same elements in the same place
            // as the search above.
            if (&e == wanted) break;
            // Elements without an Image are not counted, as they put no image quad into the list.
            if (e.box == wanted->box && e.object->get_component<Image>() != nullptr) ++k;
        }
        for (const UiQuad& q : list.ui_quads) {
            // k goes down only when the whole box matches, because && stops at the first false
            // part. With k = 1 the first matching quad is passed over and the second returned, so
            // k never drops below zero.
            if (q.x == wanted->box.x0 && q.y == wanted->box.y0 && q.w == wanted->box.width() &&
                q.h == wanted->box.height() && k-- == 0) {
                return &q;
            }
        }
        return nullptr;
    }
    // Finds the first text with exactly this content, or null. The pointer goes into list, so it
    // too is good only until the next gather.
    const UiText* text_with(const std::string& s) {
        for (const UiText& t : list.ui_texts)
            if (t.text == s) return &t;
        return nullptr;
    }

    test::SceneFixture world;
    Scene* scene = nullptr;
    FontAtlas font;
    CountingStore store;
    // The gatherer takes the addresses of font and store, so both are declared before it and are
    // destroyed after it.
    SceneGatherer gatherer{&font, &store};
    DrawList list;
};

// Play is 200 x 80 and centred on the 1280 x 720 screen: 640 - 100 = 540 and 360 - 40 = 320.
TEST_F(UiGatherTest, ImagesAreQuadsOfTheirBoxAndTint) {
    gatherer.gather(*scene, world.ui(), list);
    const UiQuad* play = quad_of("Canvas/Play");
    ASSERT_NE(play, nullptr);
    EXPECT_FLOAT_EQ(play->x, 540);
    EXPECT_FLOAT_EQ(play->y, 320);
    EXPECT_FLOAT_EQ(play->w, 200);
    EXPECT_FLOAT_EQ(play->h, 80);
    EXPECT_EQ(play->color, (Color{0.1f, 0.7f, 0.2f, 1}));
    EXPECT_EQ(play->texture, -1) << "no sprite: plain colour";
    const UiQuad* locked = quad_of("Canvas/Locked");
    ASSERT_NE(locked, nullptr);
    EXPECT_NEAR(locked->color.r, 0.7f * 0.78f, 1e-5f) << "a button that cannot be pressed looks greyed";
    EXPECT_NEAR(locked->color.a, 0.5f, 1e-5f);
}

// Follows one image through its own sprite, an override, back again and a sprite without pixels.
// The handles show which sprite is used and the upload count shows whether it was sent again: Star
// stays 100, Moon gets 101, and the count ends at two.
TEST_F(UiGatherTest, SpritesUploadOnceAndTheOverrideReplacesThem) {
    Image& icon = world.component<Image>("Canvas/Play/Icon");
    icon.sprite = world.assets.find_sprite("Star");
    gatherer.gather(*scene, world.ui(), list);
    gatherer.gather(*scene, world.ui(), list);
    ASSERT_EQ(store.uploads.size(), 1u) << "uploaded the first time only";
    EXPECT_EQ(store.uploads[0].w, 4);
    EXPECT_EQ(store.uploads[0].h, 2);
    // 4 x 2 pixels at four bytes each make 32.
    EXPECT_EQ(store.uploads[0].bytes, 32u);
    const UiQuad* q = quad_of("Canvas/Play/Icon");
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(q->texture, 100);
    // Sprite rows run bottom up: the first row must land at the quad's bottom.
    EXPECT_FLOAT_EQ(q->v1, 0.0f);
    EXPECT_FLOAT_EQ(q->v0, 1.0f);

    // The override wins while it is set and leaves icon.sprite alone, so clearing it is enough to
    // get Star back.
    icon.overrideSprite = world.assets.find_sprite("Moon");
    gatherer.gather(*scene, world.ui(), list);
    EXPECT_EQ(store.uploads.size(), 2u);
    EXPECT_EQ(quad_of("Canvas/Play/Icon")->texture, 101);
    icon.overrideSprite = nullptr;
    gatherer.gather(*scene, world.ui(), list);
    EXPECT_EQ(quad_of("Canvas/Play/Icon")->texture, 100) << "back to its own sprite, not uploaded again";
    EXPECT_EQ(store.uploads.size(), 2u);

    icon.sprite = world.assets.find_sprite("Empty");
    gatherer.gather(*scene, world.ui(), list);
    EXPECT_EQ(quad_of("Canvas/Play/Icon")->texture, -1) << "a sprite without pixels draws as plain colour";
    EXPECT_EQ(store.uploads.size(), 2u);
}

struct LabelCase {
    const char* name;
    // -1 is left, 0 centre and 1 right, as the rows of kLabels use it.
    std::int32_t alignment;
    Vec2 screen;
    float expected_x;  // anchor x in pixels
    float expected_size;
};

// UiGatherTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UiLabelTest : public UiGatherTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(UiLabelTest, LabelsAlignInTheirBoxAndScaleWithTheCanvas) {
    const LabelCase& c = GetParam();
    world.component<Label>("Canvas/Play/Text").alignment = c.alignment;
    gatherer.gather(*scene, world.ui(c.screen), list);
    const UiText* t = text_with("PLAY");
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->x, c.expected_x, 1e-3f);
    EXPECT_NEAR(t->size_px, c.expected_size, 1e-3f);
    EXPECT_EQ(t->align, c.alignment);
    // Vertically centred: ascender top and descender bottom equally far from the box centre.
    const float centre_y = c.screen.y * 0.5f;
    const float top = t->y + font.ascent(t->size_px);
    // The descent is a signed offset from the baseline, so it is added just like the ascent. Equal
    // distances then mean that the box centre lies at y + (ascent + descent) / 2.
    const float bottom = t->y + font.descent(t->size_px);
    EXPECT_NEAR(top - centre_y, centre_y - bottom, 1e-3f);
}

// At 1280 x 720 the button spans x from 540 to 740, which gives the anchors 540, 640 and 740.
// Twice the screen doubles everything: left 1080, centre 1280, size 80.
const LabelCase kLabels[] = {
    {"Left", -1, {1280, 720}, 540, 40},
    {"Centre", 0, {1280, 720}, 640, 40},
    {"Right", 1, {1280, 720}, 740, 40},
    {"CentreDoubleScreen", 0, {2560, 1440}, 1280, 80},
    {"LeftDoubleScreen", -1, {2560, 1440}, 1080, 80},
};

INSTANTIATE_TEST_SUITE_P(Gather, UiLabelTest, ::testing::ValuesIn(kLabels), test::CaseName{});

// Quads and texts are kept in two lists, so only the order number can place the label between the
// button's quad and the icon's quad.
TEST_F(UiGatherTest, ChildrenDrawOverParentsAndCanvasesBySortOrder) {
    gatherer.gather(*scene, world.ui(), list);
    const UiQuad* play = quad_of("Canvas/Play");
    const UiQuad* icon = quad_of("Canvas/Play/Icon");
    const UiQuad* ok = quad_of("Popup/Ok");
    const UiQuad* under = quad_of("Canvas/Under");
    const UiText* label = text_with("PLAY");
    ASSERT_TRUE(play && icon && ok && under && label);
    EXPECT_LT(play->order, label->order);
    EXPECT_LT(label->order, icon->order);
    EXPECT_LT(under->order, ok->order) << "the popup's canvas sorts above, though it comes first in the file";
}

TEST_F(UiGatherTest, FieldShowsPlaceholderThenTextAndACaretWhileFocused) {
    gatherer.gather(*scene, world.ui(), list);
    const UiText* placeholder = text_with("Your name");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_LT(placeholder->color.a, 1.0f) << "dimmed";
    EXPECT_GT(placeholder->x, 490) << "left aligned inside a margin";
    // Copied before the next gather refills the list, so that the caret can be found as the one
    // quad more.
    const std::size_t quads_unfocused = list.ui_quads.size();

    InputField& field = world.component<InputField>("Canvas/Name");
    field.text = "Zoe";
    // The flag is set by hand, without a touch router; the gatherer goes by the component alone.
    field.focused = true;
    gatherer.gather(*scene, world.ui(), list);
    EXPECT_EQ(text_with("Your name"), nullptr);
    const UiText* text = text_with("Zoe");
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->color.a, 1.0f);
    ASSERT_EQ(list.ui_quads.size(), quads_unfocused + 1) << "the caret (the scene clock is in its on half)";
    const UiQuad* caret = nullptr;
    // The caret takes the order number right after its text, which sets it apart from the field's
    // own quad.
    for (const UiQuad& q : list.ui_quads)
        if (q.order == text->order + 1) caret = &q;
    ASSERT_NE(caret, nullptr) << "drawn right after the text";
    EXPECT_NEAR(caret->x, text->x + font.text_width("Zoe", text->size_px), 0.01f) << "at the end of the text";
}

// Gives a label 102400 bytes with two traps near the start. Byte 1 is not valid UTF-8 and must
// come out as the replacement character EF BF BD. The line break at index 60 lies beyond what the
// box is wide enough for, so the first line must be cut and the second one still begun.
TEST_F(UiGatherTest, ALabelShowsOnlyWhatFitsItsBoxAndKeepsItsText) {
    std::string huge(100 * 1024, 'W');
    huge[1] = static_cast<char>(0xFF);
    huge[60] = '\n';
    Label& label = world.component<Label>("Canvas/Play/Text");
    label.text = huge;
    label.fontSize = 30;  // two lines fit the box's 80, with room to spare
    const UiTree& ui = world.ui();
    gatherer.gather(*scene, ui, list);
    const UiBox* box = nullptr;
    for (const UiElement& e : ui.elements())
        if (e.object == &world.find("Canvas/Play/Text")) box = &e.box;
    ASSERT_NE(box, nullptr);
    const UiText* shown = nullptr;
    // The start W plus replacement character picks out the text, since its full content depends on
    // where the font makes it cut.
    for (const UiText& t : list.ui_texts)
        if (t.text.starts_with("W\xEF\xBF\xBD")) shown = &t;
    ASSERT_NE(shown, nullptr);
    EXPECT_LE(font.text_width(shown->text, shown->size_px), box->width());
    EXPECT_LT(shown->text.size(), 64u);
    EXPECT_EQ(std::count(shown->text.begin(), shown->text.end(), '\n'), 1) << "two lines fit the box";
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print both huge strings when they
    // differ.
    EXPECT_TRUE(label.text == huge) << "the label keeps what it was given";
}

}  // namespace
}  // namespace ga::gfx
