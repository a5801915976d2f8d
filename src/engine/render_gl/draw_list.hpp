// What the engine hands the renderer each frame. The renderer keeps nothing
// of it between frames: fill a fresh (or cleared) list every frame.
//
// World space: y up, left-handed; a camera looks along its local +z with +x
// right and +y up (see camera_maths.hpp for the exact screen mapping).
// UI space: drawable pixels, origin at the BOTTOM LEFT, y up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render_gl/mat4.hpp"
#include "platform/maths.hpp"

namespace ga::gfx {

// Unit primitives centred at the origin:
//   box       1 x 1 x 1
//   sphere    diameter 1
//   capsule   diameter 1, height 2 along y (hemisphere centres at y = +-0.5)
//   cylinder  diameter 1, height 2 along y
//   cone      base diameter 1 at y = 0, apex at y = 1
//   plane     1 x 1 in xz, facing +y (invisible from below)
//   torus     ring radius 0.5, tube radius 0.15, ring in xz
//   star      five-pointed, outer radius 0.5 in xy with a point up (+y),
//             faceted to a depth of 0.5 on each side (z from -0.5 to 0.5)
//   crown     a band of outer radius 0.5 (wall 0.08) on y = 0 whose top
//             rises to five points at y = 1, the first one on +x
enum class Primitive : std::uint8_t { box, sphere, capsule, cylinder, cone, plane, torus, star, crown };
inline constexpr int kPrimitiveCount = 9;

// One lit mesh. color.a < 1 blends it over what is behind (drawn after all
// opaque meshes, farthest first by the depth of the model's origin).
// Mirroring model matrices (negative determinant) are not supported: their
// faces come out inside out.
struct MeshDraw {
    Primitive primitive = Primitive::box;
    Mat4 model = mat4_identity();
    Color color;
};

// A text label in the world that always faces the camera (screen aligned),
// centred on `position`. `height` is the font size in world units (ascender
// to descender). Labels are depth tested, so walls hide them.
struct WorldText {
    Vec3 position;
    std::string text;  // UTF-8
    float height = 0.5f;
    Color color;
};

// A rectangle in UI pixels: (x, y) is its bottom-left corner. With a texture
// from GlRenderer::upload_texture the image is drawn upright by default:
// (u0, v0) is sampled at the quad's TOP-left, (u1, v1) at its bottom-right,
// and v = 0 is the first row of the uploaded image. texture = -1: plain
// colour, or with `round` a soft round dot of that colour (a canvas particle).
struct UiQuad {
    float x = 0, y = 0, w = 0, h = 0;
    Color color;
    int texture = -1;
    bool round = false;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    // Draw order among all UI items; DrawList::add fills it in.
    std::uint32_t order = 0;
};

// UI text. (x, y) is the anchor in UI pixels: y is the baseline of the first
// line; x is the left end (align -1), the centre (0) or the right end (1) of
// each line. size_px is the font size (ascender to descender). '\n' starts a
// new line below. Glyphs the font lacks are drawn as a box.
struct UiText {
    float x = 0, y = 0;
    float size_px = 24;
    std::string text;  // UTF-8
    Color color;
    int align = -1;
    std::uint32_t order = 0;
};

// A round, soft-edged particle facing the camera, `size` world units across.
// Tightly packed floats: the renderer uploads these as they are.
struct ParticleInstance {
    float position[3];
    float size;
    float color[4];  // straight alpha
};

// The particles of one emitter, drawn with one instanced call: entries
// first .. first + count - 1 of DrawList::particles.
struct ParticleBatch {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

struct CameraView {
    Vec3 position;
    Quat rotation;
    float fov_y_deg = 60;  // vertical, full angle
    float near = 0.3f;     // clip distances in world units along the view axis
    float far = 200;
};

// UI draws in increasing `order`; an equal order puts quads under texts, so a
// list that never sets `order` still shows its labels over its panels. Use
// add() to keep the order of submission.
struct DrawList {
    CameraView camera;
    Color clear{0, 0, 0, 1};
    // The direction the light travels (from the light into the scene); it
    // need not be unit length. Zero gives a default from above.
    Vec3 light_direction{0.3f, -1.0f, 0.5f};
    std::vector<MeshDraw> meshes;
    // Drawn after every mesh, blended, depth tested but not written.
    std::vector<ParticleInstance> particles;
    std::vector<ParticleBatch> particle_batches;
    std::vector<WorldText> labels;
    std::vector<UiQuad> ui_quads;
    std::vector<UiText> ui_texts;

    void add(UiQuad q) {
        q.order = next_ui_order_++;
        ui_quads.push_back(q);
    }
    void add(UiText t) {
        t.order = next_ui_order_++;
        ui_texts.push_back(std::move(t));
    }
    // Empties every list (keeping their memory) and restarts the UI order.
    void clear_items() {
        meshes.clear();
        particles.clear();
        particle_batches.clear();
        labels.clear();
        ui_quads.clear();
        ui_texts.clear();
        next_ui_order_ = 0;
    }

private:
    std::uint32_t next_ui_order_ = 0;
};

}  // namespace ga::gfx
