/*
 * Turns world labels and UI items into coloured, textured triangles on the CPU. Both builders end
 * in push_quad, which appends six vertices and either grows the last batch or opens a new one when
 * the texture changes, so batches follow one another through the vertex list in drawing order.
 * Labels are laid out by the font and set on the camera's right and up axes; UI items are first
 * merged by order, then placed in pixels.
 */
#include "engine/render_gl/sprite_batches.hpp"

#include <algorithm>

namespace ga::gfx {
namespace {

// Corners of one quad: position and texture coordinate each.
struct Corner {
    Vec3 p;
    float u, v;
};

void push_quad(SpriteBatches& out, int texture, const Corner& bl, const Corner& br, const Corner& tr, const Corner& tl,
               const Color& c) {
    // Only the last batch can grow, since a batch is one unbroken run of vertices: textures 3, 3,
    // -2, 3 give three batches. first_vertex is read before the corners are added.
    if (out.batches.empty() || out.batches.back().texture != texture) {
        out.batches.push_back({texture, static_cast<std::uint32_t>(out.vertices.size()), 0});
    }
    const auto emit = [&](const Corner& k) {
        out.vertices.push_back({{k.p.x, k.p.y, k.p.z}, {k.u, k.v}, {c.r, c.g, c.b, c.a}});
    };
    emit(bl);
    emit(br);
    emit(tr);
    emit(bl);
    emit(tr);
    emit(tl);
    out.batches.back().vertex_count += 6;
}

int count_lines(const std::string& text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

void build_label_sprites(const std::vector<WorldText>& labels, const CameraView& camera, const FontAtlas& font,
                         SpriteBatches& out) {
    const Vec3 right = rotate(camera.rotation, {1, 0, 0});
    const Vec3 up = rotate(camera.rotation, {0, 1, 0});
    std::vector<GlyphQuad> glyphs;
    for (const WorldText& label : labels) {
        if (label.color.a <= 0.0f || label.height <= 0.0f) continue;
        glyphs.clear();
        font.layout(label.text, label.height, 0, glyphs);
        // Centre the block of lines vertically on the position.
        const float top = font.ascent(label.height);
        // With ascent 0.8, descent -0.2, line height 1 and two lines, bottom is -1.2, so shift is
        // 0.2 and the block spans 1 to -1 around the position.
        const float bottom = font.descent(label.height) -
                             static_cast<float>(count_lines(label.text) - 1) * font.line_height(label.height);
        const float shift = -0.5f * (top + bottom);
        for (const GlyphQuad& g : glyphs) {
            const auto at = [&](float x, float y) { return label.position + right * x + up * (y + shift); };
            // The lower edge takes t1 and the upper edge t0, because y grows upwards while texture
            // rows count down from the top.
            push_quad(out, kFontTexture, {at(g.x0, g.y0), g.s0, g.t1}, {at(g.x1, g.y0), g.s1, g.t1},
                      {at(g.x1, g.y1), g.s1, g.t0}, {at(g.x0, g.y1), g.s0, g.t0}, label.color);
        }
    }
}

void build_ui_sprites(const std::vector<UiQuad>& quads, const std::vector<UiText>& texts, const FontAtlas& font,
                      int texture_count, SpriteBatches& out) {
    struct Item {
        std::uint32_t order;
        bool is_text;
        std::uint32_t index;
    };
    std::vector<Item> items;
    items.reserve(quads.size() + texts.size());
    for (std::size_t i = 0; i < quads.size(); ++i)
        items.push_back({quads[i].order, false, static_cast<std::uint32_t>(i)});
    for (std::size_t i = 0; i < texts.size(); ++i)
        items.push_back({texts[i].order, true, static_cast<std::uint32_t>(i)});
    // Quads come before texts in `items`, so a stable sort by order alone
    // puts quads under texts of the same order.
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.order < b.order; });

    std::vector<GlyphQuad> glyphs;
    for (const Item& item : items) {
        if (!item.is_text) {
            const UiQuad& q = quads[item.index];
            // Skipped before push_quad, so a hidden quad cannot split a run of one texture into
            // two batches.
            if (q.w <= 0.0f || q.h <= 0.0f || q.color.a <= 0.0f) continue;
            const Vec3 bl{q.x, q.y, 0}, br{q.x + q.w, q.y, 0}, tr{q.x + q.w, q.y + q.h, 0}, tl{q.x, q.y + q.h, 0};
            // An id of -1, or one at or past the count, falls through to the glyph atlas, which
            // still gives the quad its colour.
            if (q.texture >= 0 && q.texture < texture_count) {
                push_quad(out, q.texture, {bl, q.u0, q.v1}, {br, q.u1, q.v1}, {tr, q.u1, q.v0}, {tl, q.u0, q.v0},
                          q.color);
            } else if (q.round) {
                const FontAtlas::TexBox& d = font.dot();
                push_quad(out, kFontTexture, {bl, d.s0, d.t1}, {br, d.s1, d.t1}, {tr, d.s1, d.t0}, {tl, d.s0, d.t0},
                          q.color);
            } else {
                // All four corners share one texture coordinate, so the quad is an even fill.
                const float s = font.solid_s(), t = font.solid_t();
                push_quad(out, kFontTexture, {bl, s, t}, {br, s, t}, {tr, s, t}, {tl, s, t}, q.color);
            }
            continue;
        }
        const UiText& t = texts[item.index];
        if (t.color.a <= 0.0f) continue;
        glyphs.clear();
        // Any negative align counts as -1 and any positive one as 1.
        font.layout(t.text, t.size_px, t.align < 0 ? -1 : (t.align > 0 ? 1 : 0), glyphs);
        for (const GlyphQuad& g : glyphs) {
            push_quad(out, kFontTexture, {{t.x + g.x0, t.y + g.y0, 0}, g.s0, g.t1},
                      {{t.x + g.x1, t.y + g.y0, 0}, g.s1, g.t1}, {{t.x + g.x1, t.y + g.y1, 0}, g.s1, g.t0},
                      {{t.x + g.x0, t.y + g.y1, 0}, g.s0, g.t0}, t.color);
        }
    }
}

}  // namespace ga::gfx
