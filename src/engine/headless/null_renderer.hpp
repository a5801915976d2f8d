// The renderer for runs without a display: it takes the same draw lists and
// texture uploads as the GL renderer and draws nothing, but cuts the list
// into the same batches, so benchmarks and tests of scene gathering see the
// draw calls a window would make. `script` and `simulate` need not even
// this: they never gather.
//
// Lifetime: self-contained; as many as wanted side by side.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/render_gl/draw_list.hpp"
#include "engine/render_gl/font_atlas.hpp"
#include "engine/render_gl/mesh_batches.hpp"
#include "engine/render_gl/sprite_batches.hpp"
#include "engine/render_gl/texture_store.hpp"

namespace ga::headless {

class NullRenderer final : public gfx::TextureStore {
public:
    // Loads the font texts are laid out with. False with `error` set when it
    // cannot; draw() then counts meshes only.
    bool init(const std::string& font_path, std::string& error);
    const gfx::FontAtlas& font() const { return font_; }

    // Ids 0, 1, 2... like the GL renderer's; the pixels are not kept.
    int upload_texture(int w, int h, std::span<const std::uint8_t> rgba) override;
    int textures() const { return textures_; }

    // Batches the list as GlRenderer::draw would on a drawable `height_px`
    // high (which picks the round meshes' details); 0 counts every mesh at
    // its full detail.
    void draw(const gfx::DrawList& list, int height_px = 0);
    // Draw calls GlRenderer::draw would have issued for the last list.
    int last_draw_calls() const { return draw_calls_; }
    // Glyph and quad vertices of the last list (6 a quad).
    std::size_t last_sprite_vertices() const { return label_sprites_.vertices.size() + ui_sprites_.vertices.size(); }

private:
    gfx::FontAtlas font_;
    int textures_ = 0;
    int draw_calls_ = 0;
    gfx::MeshBatches meshes_;
    gfx::SpriteBatches label_sprites_;
    gfx::SpriteBatches ui_sprites_;
};

}  // namespace ga::headless
