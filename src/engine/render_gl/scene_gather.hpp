// Gathers what a scene shows into a draw list, once a frame: the world
// (every Renderer on an object active in the hierarchy, every WorldLabel),
// the main camera, the light, and the UI of every canvas.
//
// World: a renderer's mesh is placed by its object's world transform times
// its own meshOffset, meshRotation (Euler degrees) and meshScale.
// Invisible (alpha 0) renderers and disabled ones are left out. Labels sit
// at their object's world position. Every enabled ParticleEmitter is stepped
// by the scene time since the last gather and adds one batch of particles
// (see particle_field.hpp).
// Camera: the first active, enabled main camera in hierarchy order (the
// rule of main_camera()), seen through its lens for the screen (a narrow
// screen may widen it or move it back, see Camera::fitAspect); its
// background is the clear colour. Without one a
// fixed overview camera and a dark clear colour keep a UI-only scene
// readable.
// UI, as the engine laid it out (engine/core/ui_tree.hpp gives the layout
// and the order; the gatherer lays out nothing): an Image is a quad of its
// shown sprite tinted by its colour, or of plain colour without a sprite; a
// Label is text of fontSize reference units in its box (aligned left,
// centred or right, centred vertically); an InputField shows its text, or
// its placeholder dimmed, with a blinking caret while focused, styled by a
// Label on the same object when there is one. A button that is not
// interactable shows its image greyed and half transparent. A
// UiParticleEmitter adds its particles after its object's image and text,
// one quad each (a dot from the glyph atlas, or its sprite), stepped like
// the world's by scene time but in a field of their own.
//
// Cost: pass the same DrawList every frame. After the first frames, a scene
// whose item counts do not grow allocates nothing here (texts reuse their
// strings); a focused field measures its text, which does allocate.
// Sprites are uploaded to the texture store the first time they are shown,
// once per gatherer; sprites packed into one sheet share one upload.
//
// Lifetime: the font and the store must outlive the gatherer. One gatherer
// per renderer: texture ids belong to the store they came from.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ui_tree.hpp"
#include "engine/render_gl/draw_list.hpp"
#include "engine/render_gl/font_atlas.hpp"
#include "engine/render_gl/particle_field.hpp"
#include "engine/render_gl/texture_store.hpp"
#include "platform/rendering.hpp"

namespace ga {
class Object;
class Scene;
struct Sprite;
class UiParticleEmitter;
}  // namespace ga

namespace ga::gfx {

// The unit primitive that draws a renderer's mesh.
Primitive primitive_of(Renderer::Mesh mesh);

class SceneGatherer {
public:
    // font: for vertical text placement and the caret; null uses typical
    // proportions. textures: null draws every image as a plain quad.
    SceneGatherer(const FontAtlas* font, TextureStore* textures) : font_(font), textures_(textures) {}

    // Refills `out` with the scene and its UI as laid out in `ui`, seen on
    // the screen `ui` was laid out for (see Engine::ui_layout).
    void gather(const Scene& scene, const UiTree& ui, DrawList& out);
    // Images sent to the texture store so far (each once, whether or not
    // the store could make a texture of it): a sprite of its own, or a whole
    // sheet of packed sprites.
    std::size_t sprites_seen() const { return sprite_textures_.size(); }

private:
    // Texts refill their list in place; the strings of items dropped when
    // a list shrinks wait here for the next frame that needs them.
    template <class Item>
    class TextWriter {
    public:
        void begin(std::vector<Item>& items) {
            items_ = &items;
            used_ = 0;
        }
        Item& next();
        void end();

    private:
        std::vector<Item>* items_ = nullptr;
        std::size_t used_ = 0;
        std::vector<std::string> spare_;
    };

    void walk_world(Object& o, const Mat4& parent_world, const Quat& parent_rotation);
    void gather_ui(const UiTree& ui, DrawList& out);
    // round: without a sprite, a soft dot rather than a rectangle.
    void add_quad(DrawList& out, const UiBox& box, const Color& color, const Sprite* sprite, bool round = false);
    void add_particles(DrawList& out, const UiElement& e, const UiParticleEmitter& spray);
    // cut_to_box: only what fits the box shows (a label); a text field shows
    // its whole text, as its caret follows it.
    void add_text(const UiBox& box, const std::string& text, float size_px, const Color& color, int align,
                  bool cut_to_box = false);
    int texture_for(const Sprite* sprite);
    float ascent(float size) const;
    float descent(float size) const;
    float line_height(float size) const;

    const FontAtlas* font_;
    TextureStore* textures_;
    std::unordered_map<const void*, int> sprite_textures_;  // by sprite or sheet
    TextWriter<WorldText> labels_;
    TextWriter<UiText> texts_;
    ParticleField particles_;     // the world's emitters
    ParticleField ui_particles_;  // the canvases'
    std::vector<ParticleInstance> particle_scratch_;

    // Per gather.
    DrawList* out_ = nullptr;
    Vec2 screen_{};
    bool have_camera_ = false;
    std::uint32_t ui_order_ = 0;
    double time_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace ga::gfx
