// Textured quads for world labels and the UI, built on the CPU each frame as
// plain triangles (6 vertices a quad) and cut into batches that share a
// texture, so the renderer needs one draw call per texture change.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render_gl/draw_list.hpp"
#include "engine/render_gl/font_atlas.hpp"

namespace ga::gfx {

// Texture key of the glyph atlas (coverage in alpha), besides the ids from
// GlRenderer::upload_texture. Plain colour quads use it too (its solid
// block), so a HUD of panels and labels is one batch.
inline constexpr int kFontTexture = -2;

struct SpriteVertex {
    float position[3];  // world units for labels, UI pixels (z = 0) for the UI
    float uv[2];
    float color[4];
};

struct SpriteBatch {
    int texture;
    std::uint32_t first_vertex;
    std::uint32_t vertex_count;
};

struct SpriteBatches {
    std::vector<SpriteVertex> vertices;
    std::vector<SpriteBatch> batches;

    void clear() {
        vertices.clear();
        batches.clear();
    }
};

// Appends camera-facing glyph quads for every label, centred on its position.
void build_label_sprites(const std::vector<WorldText>& labels, const CameraView& camera, const FontAtlas& font,
                         SpriteBatches& out);

// Appends the UI quads and texts in draw order (see DrawList). A quad whose
// texture is not below `texture_count` is drawn in plain colour (a round
// one as the atlas's dot).
void build_ui_sprites(const std::vector<UiQuad>& quads, const std::vector<UiText>& texts, const FontAtlas& font,
                      int texture_count, SpriteBatches& out);

}  // namespace ga::gfx
