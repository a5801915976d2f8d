// The OpenGL 3.3 core renderer: draws one DrawList into the current default
// framebuffer.
//
// Order each frame: clear; opaque meshes (one instanced draw per primitive);
// blended meshes farthest first (depth tested, not written); particles (one
// instanced draw per emitter, blended, depth tested, not written); world labels
// (depth tested, not written); UI on top in its own order. Shading: one
// directional light plus a sky/ground ambient.
//
// Lifetime: init() and every other call need the GL context current on the
// calling thread. Destroy the renderer before the context: its destructor
// deletes its GL objects. Several renderers may live side by side, each for
// its own context; nothing is shared between them.
#pragma once

#include "engine/render_gl/gl_api.hpp"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render_gl/draw_list.hpp"
#include "engine/render_gl/font_atlas.hpp"
#include "engine/render_gl/frame_renderer.hpp"
#include "engine/render_gl/mesh_batches.hpp"
#include "engine/render_gl/primitive_meshes.hpp"
#include "engine/render_gl/sprite_batches.hpp"

namespace ga::gfx {

class GlRenderer final : public FrameRenderer {
public:
    explicit GlRenderer(RendererOptions options = {});
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Loads the font unless one came baked (before touching GL, so a missing
    // font is reported even without a context), then compiles the UI's
    // shader and uploads the glyphs. False with a readable `error` on any
    // failure; call at most once.
    //
    // The world's shaders and meshes are made by the first draw that shows
    // any, so a start on the menu (UI only) does not wait for them; if they
    // fail, the world is left out of every frame and world_error() says why.
    bool init(std::string& error) override;
    // Why the world cannot be drawn; empty while it can (or was not tried).
    const std::string& world_error() const override { return world_error_; }

    // An RGBA8 sprite image, rows top first (w * h * 4 bytes). Returns its id
    // for UiQuad::texture, or -1 when the size is wrong. Textures live as
    // long as the renderer.
    int upload_texture(int w, int h, std::span<const std::uint8_t> rgba) override;

    // Draws the frame into a width_px x height_px viewport (drawable pixels).
    // Does not swap. Does nothing before a successful init().
    void draw(const DrawList& list, int width_px, int height_px) override;
    // glDraw* calls issued by the last draw().
    int last_draw_calls() const { return draw_calls_; }

    // The current back buffer as RGBA, rows top first, alpha forced opaque.
    // Call after draw() and before the window swaps.
    std::vector<std::uint8_t> read_pixels(int w, int h) const;
    bool save_png(const std::string& path, int w, int h, std::string& error) override;

    // Width of the widest line of UI text at size_px; 0 before init().
    float text_width(std::string_view utf8, float size_px) const { return font_.text_width(utf8, size_px); }
    const FontAtlas& font() const override { return font_; }

private:
    struct GpuMesh {
        GLuint vao = 0;
        GLuint vertices = 0;
        GLuint indices = 0;
        GLsizei index_count = 0;
    };

    bool prepare_world();
    bool create_meshes(std::string& error);
    void create_sprite_pipeline();
    GLuint texture_for(int key) const;
    void create_particle_pipeline();
    void draw_meshes(const DrawList& list, float aspect, int height_px);
    void draw_particles(const DrawList& list, float aspect);
    void draw_sprites(const SpriteBatches& sprites, std::uint32_t vertex_offset, const Mat4& transform);
    void release();

    RendererOptions options_;
    bool ready_ = false;
    bool world_ready_ = false;
    std::string world_error_;
    int draw_calls_ = 0;
    FontAtlas font_;

    GLuint mesh_program_ = 0;
    GLint mesh_view_projection_ = -1;
    GLint mesh_to_light_ = -1;
    // Each primitive's meshes by detail (only detail 0 for most).
    std::array<std::array<GpuMesh, kMeshDetails>, kPrimitiveCount> meshes_{};
    GLuint instance_buffer_ = 0;

    GLuint particle_program_ = 0;
    GLint particle_view_projection_ = -1;
    GLint particle_right_ = -1;
    GLint particle_up_ = -1;
    GLuint particle_vao_ = 0;
    GLuint particle_buffer_ = 0;

    GLuint sprite_program_ = 0;
    GLint sprite_transform_ = -1;
    GLint sprite_texture_ = -1;
    GLuint sprite_vao_ = 0;
    GLuint sprite_buffer_ = 0;

    GLuint font_texture_ = 0;
    std::vector<GLuint> textures_;

    // Reused every frame so a steady scene allocates nothing.
    MeshBatches mesh_batches_;
    SpriteBatches label_sprites_;
    SpriteBatches ui_sprites_;
};

}  // namespace ga::gfx
