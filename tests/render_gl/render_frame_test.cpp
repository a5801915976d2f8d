/*
 * Draws small scenes into a real window and checks pixels of the PNG the renderer saves. A test
 * fills the fixture's draw list with meshes, labels, particles or UI items, and render() draws
 * that list, saves the frame and loads it back. Expected positions in the world come from the
 * camera maths through screen_of, which counts y from the bottom just as PngImage::at does. The
 * list keeps its contents from one render() to the next, so a test with several frames changes or
 * clears it in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "display_env.hpp"
#include "engine/render_gl/camera_maths.hpp"
#include "engine/render_gl/renderer.hpp"
#include "engine/window_sdl/sdl_window.hpp"
#include "png_image.hpp"
#include "support/case_name.hpp"

namespace ga::gfx {
namespace {

using test::near;
using test::PngImage;
using test::Rgb;

constexpr Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr Color kBlack{0, 0, 0, 1};
// 0.5 of 255 is 127.5, so the background may come out as 127 or 128; the checks against it allow 1
// either way.
constexpr Rgb kGreyPx{128, 128, 128};
constexpr Rgb kBlackPx{0, 0, 0};

// Renders into a real window under Xvfb and checks the PNG the renderer
// writes. The default scene: camera at z = -5 looking along +z, light
// travelling the same way, so faces square to the camera show their colour
// exactly.
class RenderFrameTest : public ::testing::Test {
protected:
    static constexpr int kW = 320;
    static constexpr int kH = 240;

    // The window has to be open before the renderer's init, which makes GL calls. A fatal failure
    // here skips the test body, but TearDown still runs.
    void SetUp() override {
        GA_OPEN_TEST_WINDOW(window, kW, kH);
        renderer = std::make_unique<GlRenderer>();
        std::string error;
        ASSERT_TRUE(renderer->init(error)) << error;
        size = window.drawable_size();
        // screen_of and the fixed pixel positions in the tests assume exactly 320 by 240 pixels,
        // so a drawable scaled by the display must stop the test here.
        ASSERT_EQ(size.width, kW);
        ASSERT_EQ(size.height, kH);
        list.clear = kGrey;
        list.camera.position = {0, 0, -5};
        list.light_direction = {0, 0, 1};
    }

    // The renderer goes first, while the window and its GL context still exist. Resetting it is
    // harmless if SetUp stopped before creating it.
    void TearDown() override {
        renderer.reset();
        window.close();
    }

    // Returns the frame as read back from disk, so the PNG writer is tested along with the
    // drawing. The function returns a value, which rules out the ASSERT_ macros: a failed save or
    // load is recorded and the test carries on with whatever was loaded.
    PngImage render() {
        renderer->draw(list, size.width, size.height);
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Parameterized tests have a slash in their name, which would read as a directory in the
        // path: "TextInkStaysInsideItsMeasuredBox/0" becomes "TextInkStaysInsideItsMeasuredBox_0",
        // and the frame number follows.
        std::replace(name.begin(), name.end(), '/', '_');
        const std::string path = test::frame_path(name + "_" + std::to_string(frames_++));
        std::string error;
        EXPECT_TRUE(renderer->save_png(path, size.width, size.height, error)) << error;
        PngImage image;
        EXPECT_TRUE(image.load(path)) << path;
        // Swapped only after saving, because the contents of a back buffer are undefined once it
        // has been swapped.
        window.swap();
        return image;
    }

    void add_mesh(Primitive p, Vec3 position, Color color, Vec3 scale = {1, 1, 1}, Quat rotation = {}) {
        list.meshes.push_back({p, mat4_trs(position, rotation, scale), color});
    }

    Vec3 screen_of(const Vec3& world) const {
        return world_to_screen(list.camera, world, static_cast<float>(kW), static_cast<float>(kH));
    }

    // Truncates, which for coordinates of zero or more gives the pixel that contains the point:
    // 207.9 lies in pixel 207.
    static int px(float v) { return static_cast<int>(v); }

    platform_sdl::SdlWindow window;
    std::unique_ptr<GlRenderer> renderer;
    platform_sdl::PixelSize size;
    DrawList list;

private:
    // Numbers the frames within one test, so that a second render() does not overwrite the first
    // one's PNG.
    int frames_ = 0;
};

// An expected colour written with braces needs its own parentheses, or the preprocessor splits it
// at the commas. The image expression is evaluated again for the message when the check fails, so
// a render() passed here then draws another frame. More text can be streamed after the macro.
#define EXPECT_PIXEL(image, x, y, expected, tolerance)                \
    EXPECT_PRED3(near, (image).at((x), (y)), (expected), (tolerance)) \
        << "pixel (" << (x) << ", " << (y) << ") from the bottom left is " << test::to_string((image).at((x), (y)))

TEST_F(RenderFrameTest, RedBoxInFrontOfTheCameraOnGrey) {
    add_mesh(Primitive::box, {0, 0, 0}, {1, 0, 0, 1});
    const PngImage image = render();
    EXPECT_PIXEL(image, kW / 2, kH / 2, (Rgb{255, 0, 0}), 2);
    // The first element is spelled out as std::pair so that the type of the list can be deduced;
    // the bare braces after it convert to that type.
    for (const auto& [x, y] : {std::pair{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}}) {
        EXPECT_PIXEL(image, x, y, kGreyPx, 1);
    }
    // The front face ends where the camera maths says it does.
    const Vec3 top_right = screen_of({0.5f, 0.5f, -0.5f});
    EXPECT_PIXEL(image, px(top_right.x) - 2, px(top_right.y) - 2, (Rgb{255, 0, 0}), 2);
    EXPECT_PIXEL(image, px(top_right.x) + 2, px(top_right.y) - 2, kGreyPx, 1);
    EXPECT_PIXEL(image, px(top_right.x) - 2, px(top_right.y) + 2, kGreyPx, 1);
}

struct CameraCase {
    std::string name;
    Vec3 position;
    Quat rotation;
    float fov;
};

class RenderCameraTest : public RenderFrameTest, public ::testing::WithParamInterface<CameraCase> {};

// A small box off to the upper right of the view must land where
// world_to_screen puts it, and not at its mirror images: this catches a
// flipped axis or a wrong handedness in the matrices.
TEST_P(RenderCameraTest, BoxLandsWhereTheCameraMathsProjectsIt) {
    list.camera.position = GetParam().position;
    list.camera.rotation = GetParam().rotation;
    list.camera.fov_y_deg = GetParam().fov;
    // The offset is in camera space, so the box keeps its place in the view for every pose and
    // only the field of view moves it on screen. At 60 degrees the focal length is 120 / tan(30) =
    // 208 pixels, which puts the box near (160 + 1.6 / 7 * 208, 120 + 0.9 / 7 * 208) = (207, 147).
    const Vec3 target = camera_to_world(list.camera, {1.6f, 0.9f, 7});
    add_mesh(Primitive::box, target, {1, 0, 0, 1}, {0.6f, 0.6f, 0.6f}, from_euler_degrees({20, 30, 0}));
    const PngImage image = render();
    const Vec3 s = screen_of(target);
    // The target must lie well off both centre lines, or its mirror images would overlap the box
    // itself and the grey checks below would mean nothing.
    ASSERT_GT(s.x, kW / 2 + 20);
    ASSERT_GT(s.y, kH / 2 + 10);
    const Rgb hit = image.at(px(s.x), px(s.y));
    // The light stays fixed in the world while the camera turns, so the visible face may be dim
    // and only a modest red is required. The low green rules out the grey background.
    EXPECT_GT(hit.r, 60) << test::to_string(hit);
    EXPECT_LT(hit.g, 10) << test::to_string(hit);
    EXPECT_PIXEL(image, kW - px(s.x), px(s.y), kGreyPx, 1);
    EXPECT_PIXEL(image, px(s.x), kH - px(s.y), kGreyPx, 1);
    EXPECT_PIXEL(image, kW - px(s.x), kH - px(s.y), kGreyPx, 1);
}

INSTANTIATE_TEST_SUITE_P(Cameras, RenderCameraTest,
                         ::testing::Values(CameraCase{"straight", {0, 0, 0}, Quat::identity(), 60},
                                           CameraCase{"overview", {0, 10, -12}, look_rotation(Vec3{0, -10, 12}), 60},
                                           CameraCase{
                                               "yawed_and_rolled", {4, 2, 3}, from_euler_degrees({-15, 120, 20}), 45}),
                         ga::test::CaseName{});

TEST_F(RenderFrameTest, DepthTestHidesFartherOpaqueMeshes) {
    add_mesh(Primitive::box, {0, 0, 0}, {0, 1, 0, 1});
    add_mesh(Primitive::box, {0, 0, 2}, {1, 0, 0, 1}, {3, 3, 1});  // bigger, behind, submitted last
    const PngImage image = render();
    EXPECT_PIXEL(image, kW / 2, kH / 2, (Rgb{0, 255, 0}), 2);
    // The green face reaches 0.5 sideways at distance 4.5, which hides 0.72 of the red face at
    // distance 6.5. So x = 1.2 is clear of the green box and still inside the red one, which ends
    // at 1.5.
    const Vec3 beside = screen_of({1.2f, 0, 1.5f});
    EXPECT_PIXEL(image, px(beside.x), px(beside.y), (Rgb{255, 0, 0}), 2);
}

TEST_F(RenderFrameTest, HalfAlphaBlendsOverWhatIsBehind) {
    // Submitted before the opaque box on purpose: opaque draws go first anyway.
    add_mesh(Primitive::box, {0, 0, 0}, {0, 0, 1, 0.5f}, {3, 1, 1});
    add_mesh(Primitive::box, {0, 0, 2}, {1, 0, 0, 1});
    const PngImage image = render();
    // Half blue over red gives (0.5, 0, 0.5). If the far side of the blue box were blended as
    // well, it would be (0.25, 0, 0.75), or 64, 0, 191.
    EXPECT_PIXEL(image, kW / 2, kH / 2, (Rgb{128, 0, 128}), 4);
    const Vec3 over_grey = screen_of({1.2f, 0, -0.5f});
    // Here only the background is behind the blue box: 0.5 * 0.5 = 0.25 for red and green, and 0.5
    // + 0.25 = 0.75 for blue.
    EXPECT_PIXEL(image, px(over_grey.x), px(over_grey.y), (Rgb{64, 64, 191}), 4);
}

// The order shows in the result because blending is not symmetric: blue first and green over it
// would give (0.125, 0.625, 0.375), the expected colour with green and blue exchanged.
TEST_F(RenderFrameTest, BlendedMeshesDrawFarthestFirst) {
    add_mesh(Primitive::box, {0, 0, 0}, {0, 0, 1, 0.5f});  // near, submitted first
    add_mesh(Primitive::box, {0, 0, 3}, {0, 1, 0, 0.5f}, {2, 2, 1});
    const PngImage image = render();
    // grey, then green at half, then blue at half: (0.125, 0.375, 0.625).
    EXPECT_PIXEL(image, kW / 2, kH / 2, (Rgb{32, 96, 159}), 4);
}

// The middle of the sphere faces the camera, so its normal is parallel to the light in both frames
// and only the sign of the direction differs. A renderer that took the vector as pointing toward
// the light would swap the two results.
TEST_F(RenderFrameTest, LightDirectionIsTheWayTheLightTravels) {
    add_mesh(Primitive::sphere, {0, 0, 0}, {1, 1, 1, 1}, {3, 3, 3});
    const Rgb lit = render().at(kW / 2, kH / 2);
    list.light_direction = {0, 0, -1};  // now shining from behind the sphere
    const Rgb back_lit = render().at(kW / 2, kH / 2);
    EXPECT_GE(lit.r, 245) << test::to_string(lit);
    // Only the ambient term reaches the side facing away from the light.
    EXPECT_NEAR(back_lit.r, 115, 10) << test::to_string(back_lit);
}

TEST_F(RenderFrameTest, EveryPrimitiveDrawsItsOutside) {
    // With culling the wrong way round a convex solid shows its far inside
    // faces, whose normals point away from this light: ambient only.
    for (const Primitive p : {Primitive::box, Primitive::sphere, Primitive::capsule, Primitive::cylinder,
                              Primitive::cone, Primitive::torus}) {
        // The list survives render(), so the previous primitive has to go or it would still cover
        // the centre.
        list.meshes.clear();
        // The tilt turns the torus's hole toward the camera. At scale 2 its ring has a radius of
        // 1, so moving it to x = 1 brings the tube, not the hole, to the centre of the view.
        const Quat tilt = p == Primitive::torus ? axis_angle({1, 0, 0}, -1.5707963f) : Quat::identity();
        // The cone stands on its base, which would lie exactly on the view axis at y = 0. Lowered
        // by 0.3, it shows its side there.
        const Vec3 at = p == Primitive::torus ? Vec3{1, 0, 0} : Vec3{0, p == Primitive::cone ? -0.3f : 0, 0};
        add_mesh(p, at, {1, 1, 1, 1}, {2, 2, 2}, tilt);
        const PngImage image = render();
        const Rgb c = image.at(kW / 2, kH / 2);
        // Less than full brightness is accepted because the cone's side leans: the horizontal part
        // of its normal is 1 / sqrt(1.25) = 0.89. Ambient light alone gives about 115, far below
        // the limit.
        EXPECT_GE(c.r, 200) << "primitive " << static_cast<int>(p) << " centre " << test::to_string(c);
    }
}

TEST_F(RenderFrameTest, PlaneIsSeenFromAboveOnly) {
    list.camera.position = {0, 3, -3};
    list.camera.rotation = look_rotation(Vec3{0, -3, 3});
    list.light_direction = {0, -1, 0};
    add_mesh(Primitive::plane, {0, 0, 0}, {0, 0, 1, 1}, {4, 1, 4});
    EXPECT_PIXEL(render(), kW / 2, kH / 2, (Rgb{0, 0, 255}), 2);
    // The camera now looks at the same point from below, with the plane still in the list, so the
    // grey can only come from culling its underside.
    list.camera.position = {0, -3, -3};
    list.camera.rotation = look_rotation(Vec3{0, 3, 3});
    EXPECT_PIXEL(render(), kW / 2, kH / 2, kGreyPx, 1);
}

TEST_F(RenderFrameTest, UiQuadCoversItsPixelsFromTheBottomLeft) {
    list.clear = kBlack;
    UiQuad q;
    q.x = 40;
    q.y = 30;
    q.w = 50;
    q.h = 20;
    q.color = {0, 1, 0, 1};
    list.add(q);
    const PngImage image = render();
    const Rgb green{0, 255, 0};
    // The quad covers columns 40 to 89 and rows 30 to 49: x + w and y + h are already outside. The
    // checks sit on both sides of these edges, so a shift of one pixel fails.
    EXPECT_PIXEL(image, 40, 30, green, 1);
    EXPECT_PIXEL(image, 89, 49, green, 1);
    EXPECT_PIXEL(image, 39, 30, kBlackPx, 1);
    EXPECT_PIXEL(image, 90, 30, kBlackPx, 1);
    EXPECT_PIXEL(image, 40, 29, kBlackPx, 1);
    EXPECT_PIXEL(image, 40, 50, kBlackPx, 1);
    // Row 35 lies inside the quad; counted from the top it would be row 240 - 1 - 35 = 204 from
    // the bottom.
    EXPECT_PIXEL(image, 45, kH - 1 - 35, kBlackPx, 1) << "not measured from the top";
}

TEST_F(RenderFrameTest, UiIsDrawnOverTheWorld) {
    add_mesh(Primitive::box, {0, 0, 0}, {1, 0, 0, 1}, {3, 3, 3});
    UiQuad q;
    q.x = kW / 2 - 10;
    q.y = kH / 2 - 10;
    q.w = 20;
    q.h = 20;
    q.color = {1, 1, 1, 0.5f};
    list.add(q);
    // White at half over red leaves red at 255 and lifts green and blue to 128. The box is close
    // to the camera, so the quad must not be hidden by its depth.
    EXPECT_PIXEL(render(), kW / 2, kH / 2, (Rgb{255, 128, 128}), 3);
}

TEST_F(RenderFrameTest, TexturedQuadShowsTheImageUpright) {
    // Rows top first: red, green / blue, white.
    const std::vector<std::uint8_t> image_rgba{255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    const int tex = renderer->upload_texture(2, 2, image_rgba);
    ASSERT_GE(tex, 0);
    // A 2 by 2 RGBA image needs 16 bytes; 15 must be refused with -1.
    EXPECT_EQ(renderer->upload_texture(2, 2, std::vector<std::uint8_t>(15)), -1) << "wrong size";
    UiQuad q;
    // Each texel covers 40 by 40 pixels. The centre of pixel 120 is at 120.5, half a pixel past
    // the texel's centre, so filtering mixes in 0.5 / 40 of a neighbour, about 3 of 255 per axis;
    // the tolerance of 8 leaves room for both axes.
    q.x = 100;
    q.y = 60;
    q.w = 80;
    q.h = 80;
    q.texture = tex;
    list.add(q);
    const PngImage image = render();
    // Quadrant centres; bilinear filtering mixes in a little of the neighbours.
    EXPECT_PIXEL(image, 120, 120, (Rgb{255, 0, 0}), 8);     // top left
    EXPECT_PIXEL(image, 160, 120, (Rgb{0, 255, 0}), 8);     // top right
    EXPECT_PIXEL(image, 120, 80, (Rgb{0, 0, 255}), 8);      // bottom left
    EXPECT_PIXEL(image, 160, 80, (Rgb{255, 255, 255}), 8);  // bottom right
}

TEST_F(RenderFrameTest, UiItemsDrawInSubmissionOrder) {
    list.clear = kBlack;
    UiQuad back;
    back.x = 10;
    back.y = 10;
    back.w = 200;
    back.h = 100;
    back.color = {1, 0, 0, 1};
    UiText text;
    text.x = 20;
    text.y = 40;
    text.size_px = 50;
    text.text = "MMMM";
    text.color = {1, 1, 1, 1};
    UiQuad cover = back;
    cover.color = {0, 0, 1, 1};
    cover.x = 110;  // hides the right half of the text

    list.add(back);
    list.add(text);
    list.add(cover);
    const PngImage image = render();
    int white_left = 0;
    int white_right = 0;
    for (int y = 10; y < 110; ++y) {
        for (int x = 10; x < 210; ++x) {
            const Rgb c = image.at(x, y);
            // Both quads have no green, so a high green value can only be text. Column 110 is
            // where the covering quad begins.
            if (c.g > 200) ++(x < 110 ? white_left : white_right);
        }
    }
    EXPECT_GT(white_left, 200) << "text over the first quad";
    EXPECT_EQ(white_right, 0) << "the later quad hides the text";
    EXPECT_PIXEL(image, 200, 100, (Rgb{0, 0, 255}), 1);
}

// With a text 100 pixels wide and the anchor at 160, align -1 starts the ink at 160, 0 at 110 and
// 1 at 60.
struct TextCase {
    int align;
    float left_factor;  // where the ink starts, in text widths from the anchor
};

class RenderTextTest : public RenderFrameTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(RenderTextTest, TextInkStaysInsideItsMeasuredBox) {
    list.clear = kBlack;
    UiText text;
    text.x = 160;
    text.y = 100;
    text.size_px = 36;
    text.text = "Grab go!";
    text.align = GetParam().align;
    list.add(text);
    const PngImage image = render();
    const float width = renderer->text_width(text.text, text.size_px);
    ASSERT_GT(width, 40.0f);
    // The box comes from the font's own measurements, with 2 pixels of slack for rounding and
    // smoothed edges. The descent is added to the baseline, so it is negative for ink below it.
    const int left = px(text.x + GetParam().left_factor * width) - 2;
    const int right = px(text.x + GetParam().left_factor * width + width) + 2;
    const int bottom = px(text.y + renderer->font().descent(text.size_px)) - 2;
    const int top = px(text.y + renderer->font().ascent(text.size_px)) + 2;
    int inside = 0;
    int outside = 0;
    int lowest_ink = kH;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (image.at(x, y).r < 100) continue;
            const bool in = x >= left && x <= right && y >= bottom && y <= top;
            ++(in ? inside : outside);
            lowest_ink = std::min(lowest_ink, y);
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    EXPECT_LT(lowest_ink, 100) << "the g hangs below the baseline";
}

INSTANTIATE_TEST_SUITE_P(Alignments, RenderTextTest,
                         ::testing::Values(TextCase{-1, 0.0f}, TextCase{0, -0.5f}, TextCase{1, -1.0f}));

TEST_F(RenderFrameTest, WorldLabelIsCentredOnItsProjectedPosition) {
    list.clear = kBlack;
    list.camera.position = {0, 2, -5};
    list.camera.rotation = look_rotation(Vec3{0, -2, 5});
    WorldText label;
    label.position = {1, 1, 0};
    label.text = "Bot";
    label.height = 0.5f;
    label.color = {1, 1, 1, 1};
    list.labels.push_back(label);
    const PngImage image = render();
    double sx = 0, sy = 0;
    int count = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (image.at(x, y).r > 100) {
                sx += x;
                sy += y;
                ++count;
            }
        }
    }
    // Stops a blank frame before the divisions below, which would otherwise divide by zero.
    ASSERT_GT(count, 50);
    const Vec3 s = screen_of(label.position);
    // The mean position of the lit pixels is compared, not the middle of a box. Uneven letter
    // shapes pull it off centre, hence a tolerance of several pixels.
    EXPECT_NEAR(sx / count, s.x, 4.0);
    EXPECT_NEAR(sy / count, s.y, 6.0);
}

TEST_F(RenderFrameTest, WallsHideWorldLabelsBehindThem) {
    list.clear = kBlack;
    // The wall's near face reaches 2 units to each side at distance 4.9, which hides 2.85 units at
    // the label's distance of 7. Neither the wall nor the background has any red, so the count
    // below would see only the label.
    add_mesh(Primitive::box, {0, 0, 0}, {0, 0, 1, 1}, {4, 4, 0.2f});
    WorldText label;
    label.position = {0, 0, 2};
    label.text = "Hidden";
    label.height = 0.6f;
    list.labels.push_back(label);
    const PngImage image = render();
    int white = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            if (image.at(x, y).r > 100) ++white;
        }
    }
    EXPECT_EQ(white, 0);
}

// One call per primitive and detail: the box has one mesh; the spheres and
// capsules (0.4 across, 4 to 22 units away) split by the detail their size
// on screen needs.
TEST_F(RenderFrameTest, TwoHundredMeshesOfThreePrimitivesNeedOneDrawCallPerPrimitiveAndDetail) {
    const Primitive kinds[] = {Primitive::box, Primitive::sphere, Primitive::capsule};
    for (int i = 0; i < 200; ++i) {
        // Twenty columns and ten rows: x runs from -10 to 9 and z from 4 to 22. Each mesh gets a
        // different red, so a batch has to carry colour per mesh.
        const float x = static_cast<float>(i % 20) - 10;
        const float z = static_cast<float>(i / 20) * 2;
        add_mesh(kinds[i % 3], {x, -2, z + 4}, {0.2f + 0.003f * static_cast<float>(i), 0.5f, 0.8f, 1},
                 {0.4f, 0.4f, 0.4f});
    }
    MeshBatches batches;
    build_mesh_batches(list.meshes, list.camera, batches);
    choose_mesh_details(list.camera, static_cast<float>(kH), batches);
    render();
    EXPECT_EQ(renderer->last_draw_calls(), static_cast<int>(batches.batches.size()));
    EXPECT_GE(renderer->last_draw_calls(), 3);
    // At most one call for the box and one per detail for the sphere and the capsule.
    EXPECT_LE(renderer->last_draw_calls(), 1 + 2 * kMeshDetails);
    const int meshes_calls = renderer->last_draw_calls();

    // Labels and UI text share the glyph atlas: still a handful of calls.
    for (int i = 0; i < 6; ++i) list.labels.push_back({{static_cast<float>(i), 1, 3}, "Bot", 0.3f, {1, 1, 1, 1}});
    UiText score;
    score.text = "12";
    list.add(score);
    render();
    // Six labels and one UI text add two calls, not seven.
    EXPECT_EQ(renderer->last_draw_calls(), meshes_calls + 2);
}

// Two emitters' particles: round dots centred where the camera maths puts
// them, hidden behind nearer walls, one draw call per emitter.
TEST_F(RenderFrameTest, ParticlesAreRoundDotsOneDrawPerEmitterBehindWalls) {
    list.clear = kBlack;
    const auto dot = [&](Vec3 at, float across, Color c) {
        list.particles.push_back({{at.x, at.y, at.z}, across, {c.r, c.g, c.b, c.a}});
    };
    dot({-1, 0, 0}, 0.8f, {1, 0, 0, 1});
    dot({1, 0, 0}, 0.8f, {1, 0, 0, 1});
    // A batch holds the index of its first particle and their number, so this covers particles 0
    // and 1 and the next one starts at 2.
    list.particle_batches.push_back({0, 2});
    dot({0, 1, 3}, 0.8f, {0, 1, 0, 1});  // behind the wall below
    list.particle_batches.push_back({2, 1});
    // The sight line to the green dot passes the wall's near face at y = 5.9 / 8 = 0.74, within
    // the wall's span from 0.5 to 1.5.
    add_mesh(Primitive::box, {0, 1, 1}, {0, 0, 1, 1}, {2, 1, 0.2f});
    const PngImage image = render();
    EXPECT_EQ(renderer->last_draw_calls(), 3) << "the wall and one per emitter";

    for (const Vec3 at : {Vec3{-1, 0, 0}, Vec3{1, 0, 0}}) {
        const Vec3 c = screen_of(at);
        const Rgb centre = image.at(px(c.x), px(c.y));
        EXPECT_GT(centre.r, 200) << test::to_string(centre);
        // Round: the dot's box corner stays dark, the middle of its edge does not.
        const float half = screen_of(at + Vec3{0.4f, 0, 0}).x - c.x;
        // This point is 0.95 * sqrt(2) = 1.34 radii from the centre: outside the circle, but
        // inside the square around it.
        EXPECT_PIXEL(image, px(c.x + 0.95f * half), px(c.y + 0.95f * half), kBlackPx, 8);
        EXPECT_GT(image.at(px(c.x + 0.5f * half), px(c.y)).r, 100);
    }
    const Vec3 hidden = screen_of({0, 1, 3});
    const Rgb behind = image.at(px(hidden.x), px(hidden.y));
    EXPECT_LT(behind.g, 10) << "behind the wall: " << test::to_string(behind);
}

TEST_F(RenderFrameTest, SavePngReportsAnUnwritablePath) {
    renderer->draw(list, size.width, size.height);
    std::string error;
    EXPECT_FALSE(renderer->save_png("/nonexistent-dir/frame.png", size.width, size.height, error));
    EXPECT_NE(error.find("/nonexistent-dir/frame.png"), std::string::npos) << error;
}

}  // namespace
}  // namespace ga::gfx
