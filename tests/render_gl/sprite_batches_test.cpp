/*
 * Checks how quads, UI texts and world labels become vertices, six for each quad or glyph, and how
 * neighbours with the same texture are joined into batches. Tests fill a DrawList, build into one
 * SpriteBatches and look at positions, texture coordinates and batch limits. Items that go in
 * through add() keep their submission order across both lists; items pushed straight into the
 * lists have none. The number passed before the output says how many sprite textures exist, and
 * quads without a known texture draw from the font atlas.
 */
#include "engine/render_gl/sprite_batches.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render_gl/camera_maths.hpp"
#include "font_suite.hpp"

namespace ga::gfx {
namespace {

class SpriteBatchesTest : public test::FontSuite {
protected:
    // x and y are the bottom-left corner. The default texture -1 means plain colour.
    static UiQuad quad(float x, float y, float w, float h, int texture = -1) {
        UiQuad q;
        q.x = x;
        q.y = y;
        q.w = w;
        q.h = h;
        q.texture = texture;
        return q;
    }
    static UiText text(std::string s) {
        UiText t;
        t.text = std::move(s);
        t.size_px = 20;
        return t;
    }

    DrawList list;
    SpriteBatches out;
};

// Quads are told apart from glyphs by where they are: glyphs sit near the
// text anchor (0, 0), the test quads far from it.
bool is_quad_at(const SpriteVertex* six, float x) {
    // Six vertices make the two triangles of one quad. The right edge is taken as x + 10, so this
    // works only for quads 10 wide.
    for (int i = 0; i < 6; ++i) {
        if (six[i].position[0] != x && six[i].position[0] != x + 10) return false;
    }
    return true;
}

// Four shapes of six vertices make 24: the first quad at 0, the glyphs at 6 and 12, the second
// quad at 18.
TEST_F(SpriteBatchesTest, UiFollowsSubmissionOrderAcrossQuadsAndTexts) {
    list.add(quad(500, 0, 10, 10));
    list.add(text("ab"));
    list.add(quad(700, 0, 10, 10));
    build_ui_sprites(list.ui_quads, list.ui_texts, font(), 1, out);
    ASSERT_EQ(out.vertices.size(), 24u) << "two quads and two glyphs";
    EXPECT_TRUE(is_quad_at(&out.vertices[0], 500));
    EXPECT_FALSE(is_quad_at(&out.vertices[6], 700));
    EXPECT_TRUE(is_quad_at(&out.vertices[18], 700));
    // Plain quads sample the atlas' solid block, so all of it is one batch.
    ASSERT_EQ(out.batches.size(), 1u);
    EXPECT_EQ(out.batches[0].texture, kFontTexture);
    EXPECT_FLOAT_EQ(out.vertices[0].uv[0], font().solid_s());
    EXPECT_FLOAT_EQ(out.vertices[0].uv[1], font().solid_t());
}

TEST_F(SpriteBatchesTest, RoundQuadsDrawTheAtlasDotInTheSameBatchAsText) {
    UiQuad dot = quad(500, 0, 10, 10);
    dot.round = true;
    list.add(dot);
    list.add(text("a"));
    build_ui_sprites(list.ui_quads, list.ui_texts, font(), 1, out);
    ASSERT_EQ(out.batches.size(), 1u);
    const FontAtlas::TexBox& d = font().dot();
    // Bottom-left corner first: the dot's bottom row is t1.
    EXPECT_FLOAT_EQ(out.vertices[0].uv[0], d.s0);
    EXPECT_FLOAT_EQ(out.vertices[0].uv[1], d.t1);
    // Vertex 2 is the corner opposite vertex 0, the top right, so the two together pin down the
    // whole dot.
    EXPECT_FLOAT_EQ(out.vertices[2].uv[0], d.s1);
    EXPECT_FLOAT_EQ(out.vertices[2].uv[1], d.t0);
}

// The text uses the same atlas as the first quad but cannot join its batch, because the textured
// quad between them must be drawn in between. Two quads of six vertices come first, so the last
// batch starts at 12.
TEST_F(SpriteBatchesTest, TexturedQuadsSplitTheBatches) {
    list.add(quad(500, 0, 10, 10));
    list.add(quad(600, 0, 10, 10, 0));
    list.add(text("a"));
    build_ui_sprites(list.ui_quads, list.ui_texts, font(), 1, out);
    ASSERT_EQ(out.batches.size(), 3u);
    EXPECT_EQ(out.batches[0].texture, kFontTexture);
    EXPECT_EQ(out.batches[1].texture, 0);
    EXPECT_EQ(out.batches[2].texture, kFontTexture);
    EXPECT_EQ(out.batches[2].first_vertex, 12u);
}

// Both items bypass add(), so neither has a submission order. The text is pushed first, yet the
// quad's vertices must come first.
TEST_F(SpriteBatchesTest, WithoutOrderQuadsGoUnderTexts) {
    list.ui_texts.push_back(text("a"));
    list.ui_quads.push_back(quad(500, 0, 10, 10));
    build_ui_sprites(list.ui_quads, list.ui_texts, font(), 0, out);
    ASSERT_EQ(out.vertices.size(), 12u);
    EXPECT_TRUE(is_quad_at(&out.vertices[0], 500));
}

TEST_F(SpriteBatchesTest, NeighboursWithOneTextureShareABatch) {
    for (int i = 0; i < 5; ++i) list.add(quad(static_cast<float>(i) * 20, 0, 10, 10));
    list.add(quad(0, 50, 10, 10, 7));  // unknown texture: plain colour, same batch
    // With a count of 2 only the textures 0 and 1 exist, so 7 falls back to the atlas. Six quads
    // of six vertices give the 36 below.
    build_ui_sprites(list.ui_quads, list.ui_texts, font(), 2, out);
    ASSERT_EQ(out.batches.size(), 1u);
    EXPECT_EQ(out.batches[0].vertex_count, 36u);
}

TEST_F(SpriteBatchesTest, QuadTopEdgeSamplesV0SoImagesStandUpright) {
    UiQuad q = quad(10, 20, 30, 40, 0);
    q.u0 = 0.25f;
    q.v0 = 0.1f;
    q.u1 = 0.75f;
    q.v1 = 0.9f;
    list.add(q);
    build_ui_sprites(list.ui_quads, list.ui_texts, font(), 1, out);
    ASSERT_EQ(out.vertices.size(), 6u);
    for (const SpriteVertex& v : out.vertices) {
        // The exact compares hold because 20 + 40 and 10 + 30 have no rounding error in float.
        const bool top = v.position[1] == 60.0f;
        const bool right = v.position[0] == 40.0f;
        EXPECT_TRUE(top || v.position[1] == 20.0f);
        EXPECT_TRUE(right || v.position[0] == 10.0f);
        EXPECT_FLOAT_EQ(v.uv[1], top ? 0.1f : 0.9f);
        EXPECT_FLOAT_EQ(v.uv[0], right ? 0.75f : 0.25f);
    }
}

// Covers a quad without width, a fully transparent one, an empty text and one of spaces only. No
// batch may be left either, not even one of zero vertices.
TEST_F(SpriteBatchesTest, EmptyAndInvisibleItemsDrawNothing) {
    list.add(quad(0, 0, 0, 10));
    UiQuad clear = quad(0, 0, 10, 10);
    clear.color.a = 0;
    list.add(clear);
    list.add(text(""));
    list.add(text("   "));
    build_ui_sprites(list.ui_quads, list.ui_texts, font(), 0, out);
    EXPECT_TRUE(out.vertices.empty());
    EXPECT_TRUE(out.batches.empty());
}

// Align 1 puts the right end of the text at x = 100, and y = 50 is the baseline. Since y grows
// upwards, the tail of the g gives the lowest y and the H the upper limit.
TEST_F(SpriteBatchesTest, UiTextSitsOnItsBaselineAnchor) {
    UiText t = text("Hxg");
    t.x = 100;
    t.y = 50;
    t.size_px = 40;
    t.align = 1;
    list.add(t);
    build_ui_sprites(list.ui_quads, list.ui_texts, font(), 0, out);
    ASSERT_FALSE(out.vertices.empty());
    // The start values lie far outside the text, so the first vertex replaces them; the check
    // above makes sure there is one.
    float max_x = -1e9f, min_y = 1e9f, max_y = -1e9f;
    for (const SpriteVertex& v : out.vertices) {
        max_x = std::max(max_x, v.position[0]);
        min_y = std::min(min_y, v.position[1]);
        max_y = std::max(max_y, v.position[1]);
    }
    EXPECT_NEAR(max_x, 100, 4) << "right aligned ink ends at the anchor";
    EXPECT_LT(min_y, 50) << "the g descends below the baseline";
    // The bound is 50 + 16.8 = 66.8, so the capital must rise clearly above the baseline.
    EXPECT_GT(max_y, 50 + 0.6f * 40 * 0.7f);
    EXPECT_LT(max_y, 50 + font().ascent(40) + 0.5f);
}

// The camera looks straight at the label: from (2, 5, -6) to (0, 1, 0) is (-2, -4, 6). Measured in
// camera space, a label that faces the camera is flat in z, and its extent in x and y can be
// compared with the font's own measures.
TEST_F(SpriteBatchesTest, LabelsFaceTheCameraAndCentreOnTheirPosition) {
    CameraView camera;
    camera.position = {2, 5, -6};
    camera.rotation = look_rotation(Vec3{-2, -4, 6});
    WorldText label;
    label.position = {0, 1, 0};
    label.text = "Bot 3";
    label.height = 0.4f;
    build_label_sprites({label}, camera, font(), out);
    ASSERT_FALSE(out.vertices.empty());
    ASSERT_EQ(out.batches.size(), 1u);
    EXPECT_EQ(out.batches[0].texture, kFontTexture);
    Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const SpriteVertex& v : out.vertices) {
        const Vec3 q = world_to_camera(camera, {v.position[0], v.position[1], v.position[2]});
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], q[a]);
            hi[a] = std::max(hi[a], q[a]);
        }
    }
    const Vec3 centre = world_to_camera(camera, label.position);
    EXPECT_NEAR(hi.z - lo.z, 0.0f, 1e-4f) << "all corners at one depth: the label faces the camera";
    EXPECT_NEAR(0.5f * (lo.x + hi.x), centre.x, 0.05f);
    EXPECT_NEAR(0.5f * (lo.y + hi.y), centre.y, 0.1f);
    // The label's height serves as the font size, so the text width at that size is the width in
    // world units.
    EXPECT_NEAR(hi.x - lo.x, font().text_width(label.text, label.height), 0.1f);
    EXPECT_LE(hi.y - lo.y, label.height + 1e-4f);
}

}  // namespace
}  // namespace ga::gfx
