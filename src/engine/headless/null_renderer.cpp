/*
 * Sorts a draw list into mesh, label and UI batches and counts them. Textures are only a running
 * count, which is both the next id and what the UI batching is given.
 */
#include "engine/headless/null_renderer.hpp"

namespace ga::headless {

bool NullRenderer::init(const std::string& font_path, std::string& error) { return font_.load(font_path, error); }

int NullRenderer::upload_texture(int w, int h, std::span<const std::uint8_t> rgba) {
    // Widened before multiplying so that large sizes don't overflow int. A 2 by 2 image needs 16
    // bytes; a refused one uses up no id.
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return -1;
    return textures_++;
}

void NullRenderer::draw(const gfx::DrawList& list, int height_px) {
    gfx::build_mesh_batches(list.meshes, list.camera, meshes_);
    if (height_px > 0) gfx::choose_mesh_details(list.camera, static_cast<float>(height_px), meshes_);
    draw_calls_ = static_cast<int>(meshes_.batches.size());
    // Emptied ahead of the font check, so that without a font last_sprite_vertices() gives 0.
    label_sprites_.clear();
    ui_sprites_.clear();
    if (!font_.loaded()) return;
    // Separate vertex ranges, as in the GL renderer: no batch spans the two.
    gfx::build_label_sprites(list.labels, list.camera, font_, label_sprites_);
    gfx::build_ui_sprites(list.ui_quads, list.ui_texts, font_, textures_, ui_sprites_);
    draw_calls_ += static_cast<int>(label_sprites_.batches.size() + ui_sprites_.batches.size());
}

}  // namespace ga::headless
