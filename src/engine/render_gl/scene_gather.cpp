/*
 * Turns a scene and its UI tree into the flat DrawList of one frame. gather() resets the list,
 * walks the active objects depth first for meshes, particles, world labels and the camera, then
 * goes through the UI elements for quads, texts and UI particles. The passes share state kept in
 * members: out_ and have_camera_ for the world walk, ui_order_ for the stacking of quads and
 * texts. Text slots are recycled between frames by TextWriter, so begin() has to come before the
 * first next() and end() after the last.
 */
#include "engine/render_gl/scene_gather.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render_gl/sprite_texture.hpp"
#include "platform/camera.hpp"
#include "platform/rendering.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"

namespace ga::gfx {
namespace {

// Seen from behind and above the arena's centre, for scenes with no camera.
CameraView overview_camera() {
    // At height 12 and 12 back, looking along (0, -12, 12), the view goes down at 45 degrees and
    // its centre line passes through the world origin.
    CameraView v;
    v.position = {0, 12, -12};
    v.rotation = look_rotation(Vec3{0, -12, 12});
    v.fov_y_deg = 60;
    v.near = 0.3f;
    v.far = 300;
    return v;
}
constexpr Color kNoCameraClear{0.12f, 0.13f, 0.16f, 1};
// From above, a little from the front left, so walls and characters show
// two shades of their colour.
constexpr Vec3 kLightDirection{0.3f, -1.0f, 0.5f};
// How a button that cannot be pressed tints its image.
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};
// Default look of a text field without a Label of its own.
constexpr float kFieldFontSize = 32;
constexpr Color kFieldTextColor{0.1f, 0.1f, 0.12f, 1};
constexpr float kFieldPadding = 12;  // reference units from the left or right edge
constexpr float kPlaceholderAlpha = 0.5f;
// A name tag shows one line at most this many times its height wide, about
// sixteen letters: a long stored name ends in "…" rather than across the arena.
constexpr float kWorldLabelWidth = 8.0f;

// Alpha is multiplied along with the colour, so an opaque colour times kDisabledTint comes out
// with alpha 0.5.
Color times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

}  // namespace

// The switch has no default, so a value matching no case falls out of it and is drawn as a box.
Primitive primitive_of(Renderer::Mesh mesh) {
    switch (mesh) {
        case Renderer::Mesh::box: return Primitive::box;
        case Renderer::Mesh::sphere: return Primitive::sphere;
        case Renderer::Mesh::capsule: return Primitive::capsule;
        case Renderer::Mesh::cylinder: return Primitive::cylinder;
        case Renderer::Mesh::cone: return Primitive::cone;
        case Renderer::Mesh::plane: return Primitive::plane;
        case Renderer::Mesh::torus: return Primitive::torus;
        case Renderer::Mesh::star: return Primitive::star;
        case Renderer::Mesh::crown: return Primitive::crown;
    }
    return Primitive::box;
}

// Hands out the next slot, reusing an item left from the last frame while there is one. A reused
// slot still holds its old values, so the caller must set every field it relies on. A new slot
// takes a string from spare_ where possible, to save an allocation.
template <class Item>
Item& SceneGatherer::TextWriter<Item>::next() {
    if (used_ < items_->size()) return (*items_)[used_++];
    items_->emplace_back();
    if (!spare_.empty()) {
        items_->back().text = std::move(spare_.back());
        spare_.pop_back();
    }
    ++used_;
    return items_->back();
}

// Drops the items this frame did not use but keeps their strings for later. With five items left
// over and three used, two strings move to spare_.
template <class Item>
void SceneGatherer::TextWriter<Item>::end() {
    while (items_->size() > used_) {
        spare_.push_back(std::move(items_->back().text));
        items_->pop_back();
    }
}

// The order matters: each writer and particle simulation is begun before it is fed and ended
// after. The text lists are not cleared here like the others, because their writers recycle the
// items.
void SceneGatherer::gather(const Scene& scene, const UiTree& ui, DrawList& out) {
    out_ = &out;
    screen_ = ui.screen();
    out.meshes.clear();
    out.ui_quads.clear();
    labels_.begin(out.labels);
    texts_.begin(out.ui_texts);
    have_camera_ = false;
    ui_order_ = 0;
    const FrameTime& clock = scene.services().time();
    time_ = clock.time;
    frame_ = clock.frame;
    out.light_direction = kLightDirection;
    out.particles.clear();
    out.particle_batches.clear();
    particles_.begin(clock.time, clock.frame);

    // An inactive root hides its whole subtree, since the walk never enters it.
    for (Object* root : scene.roots())
        if (root->active_self()) walk_world(*root, mat4_identity(), Quat::identity());
    particles_.end();
    // No enabled main camera was met on an active object, so both the view and the clear colour
    // need a substitute.
    if (!have_camera_) {
        out.camera = overview_camera();
        out.clear = kNoCameraClear;
    }
    labels_.end();

    gather_ui(ui, out);
    texts_.end();
    // out_ points at the caller's list and is valid during gather() alone; walk_world() must not
    // run outside it.
    out_ = nullptr;
}

// Adds what one object shows, then its active children, which inherit the combined transform. A
// disabled component is skipped by itself: the object's other components and its children are
// still visited.
void SceneGatherer::walk_world(Object& o, const Mat4& parent_world, const Quat& parent_rotation) {
    const Mat4 world = parent_world * mat4_trs(o.local_position(), o.local_rotation(), o.local_scale());
    const Quat rotation = parent_rotation * o.local_rotation();
    for (Component* c : o.components()) {
        if (!c->enabled()) continue;
        if (c->type_id() == type_id_of<Renderer>()) {
            const auto& r = *static_cast<const Renderer*>(c);
            if (r.color.a <= 0.0f) continue;
            // The mesh's own offset, rotation and scale apply inside the object's space, so they
            // shape this mesh without moving the children.
            out_->meshes.push_back({primitive_of(r.mesh),
                                    world * mat4_trs(r.meshOffset, from_euler_degrees(r.meshRotation), r.meshScale),
                                    r.color});
        } else if (c->type_id() == type_id_of<ParticleEmitter>()) {
            particles_.add(*static_cast<const ParticleEmitter*>(c), translation_of(world), *out_);
        } else if (c->type_id() == type_id_of<WorldLabel>()) {
            const auto& l = *static_cast<const WorldLabel*>(c);
            if (l.text.empty() || l.color.a <= 0.0f) continue;
            WorldText& t = labels_.next();
            t.position = translation_of(world);
            if (font_ != nullptr && font_->loaded())
                font_->fit(l.text, l.height, kWorldLabelWidth * l.height, 1, t.text);
            else
                t.text.assign(l.text);
            t.height = l.height;
            t.color = l.color;
        } else if (c->type_id() == type_id_of<Camera>() && !have_camera_) {
            const auto& cam = *static_cast<const Camera*>(c);
            if (!cam.main) continue;
            have_camera_ = true;
            // The camera's lens for this screen: the same view its own
            // world_to_screen maps, so touches land on what is drawn.
            const CameraLens lens = cam.lens(screen_);
            out_->camera.position = lens.position;
            out_->camera.rotation = normalized(lens.rotation);
            out_->camera.fov_y_deg = lens.fov_y_deg;
            out_->camera.near = cam.nearClip;
            out_->camera.far = cam.farClip;
            out_->clear = cam.background;
        }
    }
    for (Object* child : o.children())
        if (child->active_self()) walk_world(*child, world, rotation);
}

// Elements are taken in the order the tree lists them, and each quad or text gets the next order
// number, so later elements stack above earlier ones. Within one element the image comes first,
// then text and caret, then particles.
void SceneGatherer::gather_ui(const UiTree& ui, DrawList& out) {
    ui_particles_.begin(time_, frame_);
    for (const UiElement& e : ui.elements()) {
        const Object& o = *e.object;
        const Image* image = enabled_component<Image>(o);
        const Button* button = enabled_component<Button>(o);
        const InputField* field = enabled_component<InputField>(o);
        const Label* label = enabled_component<Label>(o);

        if (image != nullptr) {
            Color tint = image->color;
            if (button != nullptr && !button->interactable) tint = times(tint, kDisabledTint);
            add_quad(out, e.box, tint, image->shown_sprite());
        }
        // With a field present, a label on the same object lends its size, alignment and colour,
        // but its own text is not shown.
        if (field != nullptr) {
            const float size = (label != nullptr ? label->fontSize : kFieldFontSize) * e.pixels_per_unit;
            const int align = label != nullptr ? label->alignment : -1;
            Color color = label != nullptr ? label->color : kFieldTextColor;
            const float pad = kFieldPadding * e.pixels_per_unit;
            // The padding narrows the box from both sides: at 1.5 pixels per unit it takes 18
            // pixels off each. The height stays whole, so the text is still centred vertically.
            const UiBox inner{e.box.x0 + pad, e.box.y0, e.box.x1 - pad, e.box.y1};
            if (field->text.empty()) {
                Color dim = color;
                dim.a *= kPlaceholderAlpha;
                add_text(inner, field->placeholder, size, dim, align);
            } else {
                add_text(inner, field->text, size, color, align);
            }
            // Half a second on, half off, on the scene's clock.
            if (field->focused && std::fmod(time_, 1.0) < 0.5) {
                const float w = font_ != nullptr && font_->loaded() ? font_->text_width(field->text, size) : 0.0f;
                const float cx = 0.5f * (inner.x0 + inner.x1);
                // The caret stands at the end of the text. For an inner box from 100 to 300 and
                // text 60 wide, that is 160 when left aligned, 230 when centred and 300 when right
                // aligned.
                const float x = align < 0 ? inner.x0 + w : (align > 0 ? inner.x1 : cx + 0.5f * w);
                const float cy = 0.5f * (e.box.y0 + e.box.y1);
                // descent() is negative below the baseline, so subtracting it gives the full glyph
                // height.
                const float h = ascent(size) - descent(size);
                // Never thinner than 2 pixels, so the caret stays visible at small sizes; at size
                // 32 it is 2.56 wide.
                const float caret_w = std::max(2.0f, 0.08f * size);
                add_quad(out, {x, cy - 0.5f * h, x + caret_w, cy + 0.5f * h}, color, nullptr);
            }
        } else if (label != nullptr && !label->text.empty()) {
            add_text(e.box, label->text, label->fontSize * e.pixels_per_unit, label->color, label->alignment, true);
        }
        if (const UiParticleEmitter* spray = enabled_component<UiParticleEmitter>(o)) add_particles(out, e, *spray);
    }
    ui_particles_.end();
}

// Particle positions and sizes are both scaled by pixels_per_unit, so a spray keeps its
// proportions to the rest of the UI at any screen size.
void SceneGatherer::add_particles(DrawList& out, const UiElement& e, const UiParticleEmitter& spray) {
    // Simulated in reference units about the rect's centre, then placed.
    particle_scratch_.clear();
    // Stepping at the origin leaves the positions relative to the emitter; the rect's centre is
    // added below.
    ui_particles_.step(spray, Vec3{}, particle_scratch_);
    const float cx = 0.5f * (e.box.x0 + e.box.x1);
    const float cy = 0.5f * (e.box.y0 + e.box.y1);
    const float k = e.pixels_per_unit;
    for (const ParticleInstance& p : particle_scratch_) {
        const float half = 0.5f * p.size * k;
        const float x = cx + p.position[0] * k;
        const float y = cy + p.position[1] * k;
        // A particle without a sprite is drawn as a round spot instead of a plain square.
        add_quad(out, {x - half, y - half, x + half, y + half}, {p.color[0], p.color[1], p.color[2], p.color[3]},
                 spray.sprite, spray.sprite == nullptr);
    }
}

// An empty box or a fully transparent colour adds nothing and uses up no order number.
void SceneGatherer::add_quad(DrawList& out, const UiBox& box, const Color& color, const Sprite* sprite, bool round) {
    if (box.width() <= 0 || box.height() <= 0 || color.a <= 0) return;
    UiQuad q;
    q.x = box.x0;
    q.y = box.y0;
    q.w = box.width();
    q.h = box.height();
    q.color = color;
    q.texture = texture_for(sprite);
    q.round = round;
    // Sprite rows run bottom to top, so row 0 (v = 0) is the quad's bottom.
    q.u0 = 0;
    q.v0 = 1;
    q.u1 = 1;
    q.v1 = 0;
    // A sprite packed in a sheet shows just its own part. With a sheet 256 high, sheet_y 64 and
    // height 32, v0 is 96 / 256 = 0.375 and v1 is 0.25. The size checks also keep the divisions
    // from hitting zero.
    if (sprite != nullptr && sprite->sheet != nullptr && sprite->sheet->width > 0 && sprite->sheet->height > 0) {
        const float w = static_cast<float>(sprite->sheet->width), h = static_cast<float>(sprite->sheet->height);
        q.u0 = static_cast<float>(sprite->sheet_x) / w;
        q.u1 = static_cast<float>(sprite->sheet_x + sprite->width) / w;
        q.v0 = static_cast<float>(sprite->sheet_y + sprite->height) / h;
        q.v1 = static_cast<float>(sprite->sheet_y) / h;
    }
    q.order = ui_order_++;
    out.ui_quads.push_back(q);
}

// Places a block of text centred vertically in the box. The text is shortened to fit when
// cut_to_box is set and a font is loaded; otherwise it is copied whole and may run past the edges.
void SceneGatherer::add_text(const UiBox& box, const std::string& text, float size_px, const Color& color, int align,
                             bool cut_to_box) {
    if (text.empty() || size_px <= 0 || color.a <= 0) return;
    UiText& t = texts_.next();
    if (cut_to_box && font_ != nullptr && font_->loaded()) {
        // As many lines as the box is tall, one at least.
        const float spare = box.height() - (ascent(size_px) - descent(size_px));
        // With 68 pixels spare after the first line and a line height of 37, one more line fits,
        // giving two. A box too low for even one line gives a negative spare, which the max turns
        // into zero extra lines.
        const int fit_lines = 1 + std::max(0, static_cast<int>(std::floor(spare / line_height(size_px))));
        font_->fit(text, size_px, box.width(), fit_lines, t.text);
    } else {
        t.text.assign(text);
    }
    // Counted on the stored text, not the input, because fitting may have changed its line breaks.
    const int lines = 1 + static_cast<int>(std::count(t.text.begin(), t.text.end(), '\n'));
    const float top = ascent(size_px);
    const float bottom = descent(size_px) - static_cast<float>(lines - 1) * line_height(size_px);
    const float cy = 0.5f * (box.y0 + box.y1);
    t.align = align < 0 ? -1 : (align > 0 ? 1 : 0);
    t.x = t.align < 0 ? box.x0 : (t.align > 0 ? box.x1 : 0.5f * (box.x0 + box.x1));
    // The y stored is the first line's baseline. At size 100 without a font, one line spans 76 to
    // -24 around it, so the baseline sits 26 below the centre; two lines span 76 to -140, which
    // puts it 32 above.
    t.y = cy - 0.5f * (top + bottom);
    t.size_px = size_px;
    t.color = color;
    t.order = ui_order_++;
}

// No sprite gives -1, which marks a quad as untextured.
int SceneGatherer::texture_for(const Sprite* sprite) {
    if (sprite == nullptr) return -1;
    return sprite_texture(*sprite, textures_, sprite_textures_);
}

// Without a font, proportions close to DejaVu Sans.
float SceneGatherer::ascent(float size) const {
    return font_ != nullptr && font_->loaded() ? font_->ascent(size) : 0.76f * size;
}
// Negative, as it is measured upward from the baseline; add_text() and the caret height rely on
// that sign.
float SceneGatherer::descent(float size) const {
    return font_ != nullptr && font_->loaded() ? font_->descent(size) : -0.24f * size;
}
float SceneGatherer::line_height(float size) const {
    return font_ != nullptr && font_->loaded() ? font_->line_height(size) : 1.16f * size;
}

}  // namespace ga::gfx
