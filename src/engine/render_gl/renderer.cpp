/*
 * Draws a DrawList into the default framebuffer in a fixed order: opaque meshes, blended meshes,
 * particles, labels, then UI. init() makes only what sprites and text need; the mesh and particle
 * side is made by prepare_world() in the first draw that has any. Instances and sprite vertices
 * are uploaded afresh for each draw, and batches pick their ranges out of those buffers. The GL
 * context must be current for all of this, and init() must have succeeded before textures are
 * uploaded or anything is drawn.
 */
#include "engine/render_gl/renderer.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "engine/render_gl/camera_maths.hpp"
#include "engine/render_gl/gl_program.hpp"
#include "engine/render_gl/png_file.hpp"
#include "engine/render_gl/primitive_meshes.hpp"
#include "engine/render_gl/shader_sources.hpp"

namespace ga::gfx {
namespace {

// GL takes buffer offsets as pointers.
const void* offset_ptr(std::size_t bytes) { return reinterpret_cast<const void*>(bytes); }

// Works on whichever texture is bound to GL_TEXTURE_2D. A mipmapped filter needs every level up to
// GL_TEXTURE_MAX_LEVEL to be uploaded, or the texture is incomplete and does not sample properly.
// Clamping stops linear filtering from mixing in texels of the opposite edge.
void set_sampling(bool mipmapped) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Turns the direction light travels in into the direction towards the light. A direction that
// normalises to zero has no opposite, so a fixed light from above is used instead.
Vec3 to_light(const Vec3& light_direction) {
    const Vec3 d = normalized(light_direction);
    if (length_squared(d) == 0.0f) return normalized(Vec3{-0.3f, 1.0f, -0.5f});
    return -d;
}

#ifdef __EMSCRIPTEN__
// Everything starts at 255 and only each fourth byte is replaced: coverage {0, 128} becomes 255
// 255 255 0, 255 255 255 128.
std::vector<std::uint8_t> white_with_alpha(std::span<const std::uint8_t> coverage) {
    std::vector<std::uint8_t> rgba(coverage.size() * 4, 255);
    for (std::size_t i = 0; i < coverage.size(); ++i) rgba[i * 4 + 3] = coverage[i];
    return rgba;
}
#endif

// UI pixels (origin bottom left) to clip space.
Mat4 ui_projection(int w, int h) {
    // Scales by 2 / size and shifts by -1: on an 800 pixel wide screen x = 0 maps to -1, 400 to 0
    // and 800 to 1.
    Mat4 m = mat4_identity();
    m.at(0, 0) = 2.0f / static_cast<float>(w);
    m.at(1, 1) = 2.0f / static_cast<float>(h);
    m.at(0, 3) = -1.0f;
    m.at(1, 3) = -1.0f;
    return m;
}

}  // namespace

GlRenderer::GlRenderer(RendererOptions options) : options_(std::move(options)) {}

// If init() created anything, the context has to be current here too, since release() deletes GL
// objects.
GlRenderer::~GlRenderer() { release(); }

// Loads or takes over the font before touching GL, so a missing font fails with nothing to clean
// up. Failures after GL objects exist go through release(), and ready_ is set only at the very
// end, which keeps draw() and upload_texture() inert until then.
bool GlRenderer::init(std::string& error) {
    if (ready_) {
        error = "GlRenderer::init called twice";
        return false;
    }
    if (options_.font && options_.font->loaded()) {
        // The atlas is moved out of the options and the empty holder dropped, so a font loaded
        // beforehand is used once and not copied.
        font_ = std::move(*options_.font);
        options_.font.reset();
    } else if (!font_.load(options_.font_path, error)) {
        return false;
    }

#ifndef __EMSCRIPTEN__
    // A WebGL 2 context is GLES 3 by construction; a desktop one must say so.
    if (epoxy_gl_version() < 33) {
        // The version comes as major * 10 + minor: 31 is printed as 3.1.
        error = "OpenGL 3.3 is needed, the context offers " + std::to_string(epoxy_gl_version() / 10) + "." +
                std::to_string(epoxy_gl_version() % 10);
        return false;
    }
#endif
    sprite_program_ = build_program(shaders::kVersionLine, shaders::kSpriteVertex, shaders::kSpriteFragment, error);
    if (sprite_program_ == 0) {
        error = "sprite shader: " + error;
        release();
        return false;
    }
    sprite_transform_ = glGetUniformLocation(sprite_program_, "u_transform");
    sprite_texture_ = glGetUniformLocation(sprite_program_, "u_texture");

    create_sprite_pipeline();

    // Text and sprites share one shader: the atlas samples as white with
    // coverage in alpha. On desktop GL one channel goes up and a swizzle
    // makes it so; WebGL 2 has no texture swizzles, so there the levels are
    // expanded to white RGBA here.
    glGenTextures(1, &font_texture_);
    glBindTexture(GL_TEXTURE_2D, font_texture_);
    // The levels are made on the CPU, not by GL (see coverage_mips.hpp),
    // and by the atlas's loader when it had the time. The level count and
    // filters are set before the first upload: Mesa sizes the texture's
    // storage for the levels the filters can reach, and a level it did not
    // plan for means copying level 0 again.
    const std::vector<std::vector<std::uint8_t>> mips = font_.take_mip_levels();
    // Levels run from 0 to kMipLevels inclusive, so mips must hold kMipLevels entries, level l
    // being mips[l - 1].
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, FontAtlas::kMipLevels);
    set_sampling(true);
#ifndef __EMSCRIPTEN__
    const GLint white_with_coverage[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, white_with_coverage);
    // Rows of one-byte texels need not be a multiple of 4 long. With the default alignment of 4,
    // GL would read a 6 texel row as 8 bytes and skew the picture. The RGBA rows of the WebGL path
    // are always a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
#endif
    {
        int w = font_.atlas_width(), h = font_.atlas_height();
        for (int l = 0; l <= FontAtlas::kMipLevels; ++l) {
            const std::vector<std::uint8_t>& level = l == 0 ? font_.coverage() : mips[l - 1];
#ifdef __EMSCRIPTEN__
            const std::vector<std::uint8_t> white = white_with_alpha(level);
            glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
#else
            glTexImage2D(GL_TEXTURE_2D, l, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, level.data());
#endif
            // Halves like GL's own mip sizes, rounding down but never below 1: 5 x 1 is followed
            // by 2 x 1. Any other size would leave the texture incomplete.
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
    }
#ifndef __EMSCRIPTEN__
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
#endif
    glBindTexture(GL_TEXTURE_2D, 0);

    // GL holds on to an error until it is asked for, so one check at the end covers the setup
    // calls above.
    const GLenum gl_error = glGetError();
    if (gl_error != GL_NO_ERROR) {
        error = "GL error " + std::to_string(gl_error) + " while setting up the renderer";
        release();
        return false;
    }
    ready_ = true;
    return true;
}

// Builds the mesh and particle programs and their buffers on first use, so a frame of nothing but
// UI does not pay for them. A failure is remembered in world_error_ and later calls return false
// at once instead of compiling again each frame; release() clears it. Objects made before a
// failure stay until release().
bool GlRenderer::prepare_world() {
    if (world_ready_) return true;
    if (!world_error_.empty()) return false;
    std::string error;
    mesh_program_ = build_program(shaders::kVersionLine, shaders::kMeshVertex, shaders::kMeshFragment, error);
    if (mesh_program_ == 0) {
        world_error_ = "mesh shader: " + error;
        return false;
    }
    mesh_view_projection_ = glGetUniformLocation(mesh_program_, "u_view_projection");
    mesh_to_light_ = glGetUniformLocation(mesh_program_, "u_to_light");

    particle_program_ =
        build_program(shaders::kVersionLine, shaders::kParticleVertex, shaders::kParticleFragment, error);
    if (particle_program_ == 0) {
        world_error_ = "particle shader: " + error;
        return false;
    }
    particle_view_projection_ = glGetUniformLocation(particle_program_, "u_view_projection");
    particle_right_ = glGetUniformLocation(particle_program_, "u_camera_right");
    particle_up_ = glGetUniformLocation(particle_program_, "u_camera_up");

    if (!create_meshes(error)) {
        world_error_ = error;
        return false;
    }
    create_particle_pipeline();
    world_ready_ = true;
    return true;
}

// Makes one vertex array per primitive and detail, with the static geometry bound into it for
// good. Primitives without coarser details fill slot 0 only, so a batch of theirs has to keep
// detail 0.
bool GlRenderer::create_meshes(std::string& error) {
    glGenBuffers(1, &instance_buffer_);
    for (int p = 0; p < kPrimitiveCount; ++p) {
        const int details = has_coarser_details(static_cast<Primitive>(p)) ? kMeshDetails : 1;
        for (int detail = 0; detail < details; ++detail) {
            const MeshData data = make_primitive_mesh(static_cast<Primitive>(p), detail);
            if (data.indices.empty()) {
                error = "primitive mesh " + std::to_string(p) + " is empty";
                return false;
            }
            GpuMesh& mesh = meshes_[static_cast<std::size_t>(p)][static_cast<std::size_t>(detail)];
            glGenVertexArrays(1, &mesh.vao);
            // The vertex array has to be bound before the buffers: it records the attribute
            // pointers and the index buffer binding that follow.
            glBindVertexArray(mesh.vao);
            glGenBuffers(1, &mesh.vertices);
            glBindBuffer(GL_ARRAY_BUFFER, mesh.vertices);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                         data.vertices.data(), GL_STATIC_DRAW);
            glEnableVertexAttribArray(shaders::kMeshPosition);
            glVertexAttribPointer(shaders::kMeshPosition, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  offset_ptr(offsetof(MeshVertex, position)));
            glEnableVertexAttribArray(shaders::kMeshNormal);
            glVertexAttribPointer(shaders::kMeshNormal, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                                  offset_ptr(offsetof(MeshVertex, normal)));
            glGenBuffers(1, &mesh.indices);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indices);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                         data.indices.data(), GL_STATIC_DRAW);
            // Indices are 16 bits wide here and in the draw call's GL_UNSIGNED_SHORT; the two have
            // to change together.
            mesh.index_count = static_cast<GLsizei>(data.indices.size());
            // Instance attributes: the pointers are set per batch in draw_meshes.
            for (GLuint a = shaders::kMeshModel; a <= shaders::kMeshNormalMatrix + 2; ++a) {
                // Covers four model columns, the colour and three normal matrix columns, so
                // kMeshColor has to lie between the first and last of these locations. A divisor
                // of 1 moves the attribute on once per instance instead of once per vertex.
                glEnableVertexAttribArray(a);
                glVertexAttribDivisor(a, 1);
            }
        }
    }
    glBindVertexArray(0);
    return true;
}

// The sprite pointers are set once, unlike the instance ones: draw() refills this same buffer
// object and picks ranges by vertex number, so the recorded offsets stay valid.
void GlRenderer::create_sprite_pipeline() {
    glGenVertexArrays(1, &sprite_vao_);
    glBindVertexArray(sprite_vao_);
    glGenBuffers(1, &sprite_buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, sprite_buffer_);
    glEnableVertexAttribArray(shaders::kSpritePosition);
    glVertexAttribPointer(shaders::kSpritePosition, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          offset_ptr(offsetof(SpriteVertex, position)));
    glEnableVertexAttribArray(shaders::kSpriteUv);
    glVertexAttribPointer(shaders::kSpriteUv, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          offset_ptr(offsetof(SpriteVertex, uv)));
    glEnableVertexAttribArray(shaders::kSpriteColor);
    glVertexAttribPointer(shaders::kSpriteColor, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          offset_ptr(offsetof(SpriteVertex, color)));
    glBindVertexArray(0);
}

void GlRenderer::create_particle_pipeline() {
    glGenVertexArrays(1, &particle_vao_);
    glBindVertexArray(particle_vao_);
    glGenBuffers(1, &particle_buffer_);
    glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_);
    // Per instance; the pointers are set per batch in draw_particles.
    glEnableVertexAttribArray(shaders::kParticleCentre);
    // Both particle attributes advance per instance, so the four corners of a quad share one
    // centre and one colour.
    glVertexAttribDivisor(shaders::kParticleCentre, 1);
    glEnableVertexAttribArray(shaders::kParticleColor);
    glVertexAttribDivisor(shaders::kParticleColor, 1);
    glBindVertexArray(0);
}

// Returns the texture's key, its index in textures_, or -1 when the renderer is not ready or the
// byte count does not fit the size. Keys count up from 0 and stay valid until release(), since
// single textures are not removed.
int GlRenderer::upload_texture(int w, int h, std::span<const std::uint8_t> rgba) {
    if (!ready_ || w <= 0 || h <= 0 || rgba.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) {
        return -1;
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Filters first: with GL's default mipmapped one, Mesa would make room
    // for a whole mip chain the picture never gets.
    set_sampling(false);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glBindTexture(GL_TEXTURE_2D, 0);
    textures_.push_back(tex);
    return static_cast<int>(textures_.size() - 1);
}

// Any key outside textures_, negative or past the end, selects the font atlas. That includes the
// -1 of a failed upload.
GLuint GlRenderer::texture_for(int key) const {
    if (key >= 0 && static_cast<std::size_t>(key) < textures_.size()) return textures_[static_cast<std::size_t>(key)];
    return font_texture_;
}

// Clears and draws one frame. It sets the state it depends on itself instead of trusting what was
// left behind, and draw_calls_ counts this frame alone, staying 0 when nothing can be drawn.
void GlRenderer::draw(const DrawList& list, int width_px, int height_px) {
    draw_calls_ = 0;
    if (!ready_ || width_px <= 0 || height_px <= 0) return;
    const float aspect = static_cast<float>(width_px) / static_cast<float>(height_px);

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width_px, height_px);
    // glClear obeys the scissor box and the colour and depth masks, so these have to be reset
    // first or parts of the old frame would remain.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(list.clear.r, list.clear.g, list.clear.b, list.clear.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    // Colour is blended with straight alpha, while alpha itself adds up as coverage: 0.5 over 0.5
    // gives 0.5 + 0.5 * 0.5 = 0.75. Using GL_SRC_ALPHA for alpha as well would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // If the world programs cannot be built, meshes and particles are skipped but labels and UI
    // still appear.
    if ((!list.meshes.empty() || !list.particle_batches.empty()) && prepare_world()) {
        draw_meshes(list, aspect, height_px);
        draw_particles(list, aspect);
    }

    // Labels and UI share one vertex upload; each part draws its own range.
    label_sprites_.clear();
    ui_sprites_.clear();
    build_label_sprites(list.labels, list.camera, font_, label_sprites_);
    // The size of textures_ is one past the last uploaded key, which texture_for() resolves to the
    // font atlas.
    build_ui_sprites(list.ui_quads, list.ui_texts, font_, static_cast<int>(textures_.size()), ui_sprites_);
    const std::size_t label_bytes = label_sprites_.vertices.size() * sizeof(SpriteVertex);
    const std::size_t ui_bytes = ui_sprites_.vertices.size() * sizeof(SpriteVertex);
    if (label_bytes + ui_bytes == 0) return;

    // No upload of zero bytes: WebGL reads a zero length as "to the end of
    // the source", which from a pointer into the wasm heap is the whole heap.
    glBindBuffer(GL_ARRAY_BUFFER, sprite_buffer_);
    // Allocates fresh storage for both parts, so the driver need not wait for draws still reading
    // last frame's data. Labels fill the front and UI follows at label_bytes; draw_sprites() gets
    // the same boundary counted in vertices.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(label_bytes + ui_bytes), nullptr, GL_STREAM_DRAW);
    if (label_bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(label_bytes), label_sprites_.vertices.data());
    }
    if (ui_bytes > 0) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(label_bytes), static_cast<GLsizeiptr>(ui_bytes),
                        ui_sprites_.vertices.data());
    }

    glUseProgram(sprite_program_);
    glUniform1i(sprite_texture_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(sprite_vao_);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Sprites are blended, so they test against the scene's depth but leave it unchanged.
    glDepthMask(GL_FALSE);

    glEnable(GL_DEPTH_TEST);
    // Labels are placed in the world and can be hidden by opaque meshes in front of them. The UI
    // comes after with the depth test off, so it covers everything.
    draw_sprites(label_sprites_, 0, projection_matrix(list.camera, aspect) * view_matrix(list.camera));
    glDisable(GL_DEPTH_TEST);
    draw_sprites(ui_sprites_, static_cast<std::uint32_t>(label_sprites_.vertices.size()),
                 ui_projection(width_px, height_px));

    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Groups the meshes into instanced batches, uploads all instances at once and issues one draw call
// per batch. draw() has already set the depth test and blend function this relies on.
void GlRenderer::draw_meshes(const DrawList& list, float aspect, int height_px) {
    build_mesh_batches(list.meshes, list.camera, mesh_batches_);
    if (mesh_batches_.batches.empty()) return;
    // This reorders instances and splits batches, so it has to come before the upload; otherwise
    // the batches would point at the wrong instances.
    choose_mesh_details(list.camera, static_cast<float>(height_px), mesh_batches_);

    glBindBuffer(GL_ARRAY_BUFFER, instance_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh_batches_.instances.size() * sizeof(MeshInstance)),
                 mesh_batches_.instances.data(), GL_STREAM_DRAW);

    glUseProgram(mesh_program_);
    // The view is applied first, then the projection. Matrices are stored by column as GL expects,
    // hence GL_FALSE for transpose.
    const Mat4 view_projection = projection_matrix(list.camera, aspect) * view_matrix(list.camera);
    glUniformMatrix4fv(mesh_view_projection_, 1, GL_FALSE, view_projection.m);
    const Vec3 l = to_light(list.light_direction);
    glUniform3f(mesh_to_light_, l.x, l.y, l.z);

    // Our meshes wind clockwise on screen (left-handed camera, see primitive_meshes.hpp).
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);

    // Blending is switched on once and stays on, which relies on every opaque batch coming before
    // the blended ones. An opaque batch after them would be blended and write no depth.
    bool blending = false;
    for (const MeshBatch& batch : mesh_batches_.batches) {
        if (batch.blended && !blending) {
            // Blended meshes still hide behind opaque ones but must not hide
            // each other: they are already drawn back to front.
            glEnable(GL_BLEND);
            glDepthMask(GL_FALSE);
            blending = true;
        }
        const GpuMesh& mesh =
            meshes_[static_cast<std::size_t>(batch.primitive)][static_cast<std::size_t>(batch.detail)];
        glBindVertexArray(mesh.vao);
        // GL 3.3 and WebGL 2 have no base instance for a draw, so each batch moves the attribute
        // pointers to its first instance instead. An instance is 29 floats or 116 bytes, so
        // first_instance 10 starts at byte 1160. The pointers refer to the buffer bound to
        // GL_ARRAY_BUFFER, so instance_buffer_ must stay bound throughout the loop.
        const std::size_t base = batch.first_instance * sizeof(MeshInstance);
        constexpr auto stride = static_cast<GLsizei>(sizeof(MeshInstance));
        // A matrix attribute takes one location per column: column 2 of the model lies 2 * 4 * 4 =
        // 32 bytes into the instance.
        for (GLuint col = 0; col < 4; ++col) {
            glVertexAttribPointer(shaders::kMeshModel + col, 4, GL_FLOAT, GL_FALSE, stride,
                                  offset_ptr(base + offsetof(MeshInstance, model) + col * 4 * sizeof(float)));
        }
        glVertexAttribPointer(shaders::kMeshColor, 4, GL_FLOAT, GL_FALSE, stride,
                              offset_ptr(base + offsetof(MeshInstance, color)));
        // The normal matrix has three floats per column and no padding: it begins 80 bytes into
        // the instance and its column 1 at 92.
        for (GLuint col = 0; col < 3; ++col) {
            glVertexAttribPointer(shaders::kMeshNormalMatrix + col, 3, GL_FLOAT, GL_FALSE, stride,
                                  offset_ptr(base + offsetof(MeshInstance, normal) + col * 3 * sizeof(float)));
        }
        // The null pointer is offset 0 in the index buffer recorded by the vertex array.
        glDrawElementsInstanced(GL_TRIANGLES, mesh.index_count, GL_UNSIGNED_SHORT, nullptr,
                                static_cast<GLsizei>(batch.instance_count));
        ++draw_calls_;
    }
    glBindVertexArray(0);
    // Depth writes and blending go back to their defaults whether or not a blended batch came up.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws each particle batch as instanced quads that face the camera. It runs after the meshes so
// that their depth hides particles behind opaque ones, and it writes no depth, so particles do not
// cut each other out.
void GlRenderer::draw_particles(const DrawList& list, float aspect) {
    if (list.particle_batches.empty() || list.particles.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, particle_buffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.particles.size() * sizeof(ParticleInstance)),
                 list.particles.data(), GL_STREAM_DRAW);

    glUseProgram(particle_program_);
    const Mat4 view_projection = projection_matrix(list.camera, aspect) * view_matrix(list.camera);
    glUniformMatrix4fv(particle_view_projection_, 1, GL_FALSE, view_projection.m);
    // The camera's own right and up axes in world space; quads spanned along them stay parallel to
    // the screen however the camera turns.
    const Vec3 right = rotate(list.camera.rotation, Vec3{1, 0, 0});
    const Vec3 up = rotate(list.camera.rotation, Vec3{0, 1, 0});
    glUniform3f(particle_right_, right.x, right.y, right.z);
    glUniform3f(particle_up_, up.x, up.y, up.z);

    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(particle_vao_);
    constexpr auto stride = static_cast<GLsizei>(sizeof(ParticleInstance));
    for (const ParticleBatch& batch : list.particle_batches) {
        // Skips batches that are empty or reach past the uploaded data: with 100 particles, first
        // 90 and count 20 would end at 110.
        if (batch.count == 0 || batch.first + batch.count > list.particles.size()) continue;
        const std::size_t base = batch.first * sizeof(ParticleInstance);
        // Reads four floats from position on, although x, y and z are only three, so the field
        // order of ParticleInstance matters here.
        glVertexAttribPointer(shaders::kParticleCentre, 4, GL_FLOAT, GL_FALSE, stride,
                              offset_ptr(base + offsetof(ParticleInstance, position)));
        glVertexAttribPointer(shaders::kParticleColor, 4, GL_FLOAT, GL_FALSE, stride,
                              offset_ptr(base + offsetof(ParticleInstance, color)));
        // No attribute holds corners; within a quad only the vertex number, 0 to 3, differs.
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(batch.count));
        ++draw_calls_;
    }
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

// Draws the batches of one sprite set from the shared buffer. The caller must have the sprite
// program, its vertex array and texture unit 0 active. Batches count vertices from the start of
// their own set: with 12 label vertices ahead, a UI batch starting at 6 is drawn from vertex 18.
void GlRenderer::draw_sprites(const SpriteBatches& sprites, std::uint32_t vertex_offset, const Mat4& transform) {
    if (sprites.batches.empty()) return;
    glUniformMatrix4fv(sprite_transform_, 1, GL_FALSE, transform.m);
    for (const SpriteBatch& batch : sprites.batches) {
        glBindTexture(GL_TEXTURE_2D, texture_for(batch.texture));
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(vertex_offset + batch.first_vertex),
                     static_cast<GLsizei>(batch.vertex_count));
        ++draw_calls_;
    }
}

// Returns the back buffer as RGBA with the top row first, or nothing for an empty size. Call it
// after draw() and before the buffers are swapped, as a swap leaves the back buffer's contents
// undefined.
std::vector<std::uint8_t> GlRenderer::read_pixels(int w, int h) const {
    if (w <= 0 || h <= 0) return {};
    const auto row = static_cast<std::size_t>(w) * 4;
    std::vector<std::uint8_t> bottom_up(row * static_cast<std::size_t>(h));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bottom_up.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    std::vector<std::uint8_t> top_down(bottom_up.size());
    // GL delivers the bottom row first, so rows are copied in reverse: for h = 3, output row 0
    // comes from row 2.
    for (int y = 0; y < h; ++y) {
        std::memcpy(top_down.data() + static_cast<std::size_t>(y) * row,
                    bottom_up.data() + static_cast<std::size_t>(h - 1 - y) * row, row);
    }
    // Blending leaves partial alpha in the buffer; a screenshot is opaque.
    for (std::size_t i = 3; i < top_down.size(); i += 4) top_down[i] = 255;
    return top_down;
}

bool GlRenderer::save_png(const std::string& path, int w, int h, std::string& error) {
    if (!ready_) {
        error = "save_png: renderer not initialised";
        return false;
    }
    // An empty size gives no pixels here, and write_png() then rejects it and sets the error.
    const std::vector<std::uint8_t> pixels = read_pixels(w, h);
    return write_png(path, w, h, pixels, error);
}

// Deletes all GL objects, including those of an init() or prepare_world() that stopped halfway, by
// checking each name for 0. The names are zeroed afterwards, so a second call returns at once.
// Texture keys handed out earlier are void from here on.
void GlRenderer::release() {
    // Nothing was created without a context, so nothing needs one to go.
    if (mesh_program_ == 0 && sprite_program_ == 0 && instance_buffer_ == 0 && font_texture_ == 0) return;
    for (auto& details : meshes_) {
        for (GpuMesh& mesh : details) {
            if (mesh.vao != 0) glDeleteVertexArrays(1, &mesh.vao);
            if (mesh.vertices != 0) glDeleteBuffers(1, &mesh.vertices);
            if (mesh.indices != 0) glDeleteBuffers(1, &mesh.indices);
            mesh = {};
        }
    }
    if (instance_buffer_ != 0) glDeleteBuffers(1, &instance_buffer_);
    if (particle_vao_ != 0) glDeleteVertexArrays(1, &particle_vao_);
    if (particle_buffer_ != 0) glDeleteBuffers(1, &particle_buffer_);
    if (particle_program_ != 0) glDeleteProgram(particle_program_);
    if (sprite_vao_ != 0) glDeleteVertexArrays(1, &sprite_vao_);
    if (sprite_buffer_ != 0) glDeleteBuffers(1, &sprite_buffer_);
    if (mesh_program_ != 0) glDeleteProgram(mesh_program_);
    if (sprite_program_ != 0) glDeleteProgram(sprite_program_);
    if (font_texture_ != 0) glDeleteTextures(1, &font_texture_);
    if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    instance_buffer_ = sprite_vao_ = sprite_buffer_ = mesh_program_ = sprite_program_ = 0;
    particle_vao_ = particle_buffer_ = particle_program_ = 0;
    font_texture_ = 0;
    world_ready_ = false;
    // Forgetting the error lets prepare_world() try again after a new init().
    world_error_.clear();
    textures_.clear();
    ready_ = false;
}

}  // namespace ga::gfx
