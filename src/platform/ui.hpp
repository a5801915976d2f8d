// UI widgets: images, buttons, animators, screen and world text labels and a
// text input field, laid out at a reference resolution on a canvas and scaled
// to the screen.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/fields.hpp"
#include "platform/maths.hpp"
#include "platform/objects.hpp"
#include "platform/rendering.hpp"

namespace ga {

// Many pictures packed into one image, so that a renderer draws them all from
// one texture. Pixels as in Sprite.
struct SpriteSheet {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

// A picture, drawn procedurally when the assets load (headless runs know it
// by name and size only, and have no pixels). Pixels are RGBA8 with straight
// alpha, rows bottom to top: either the sprite's own `rgba`, or, once packed,
// a width x height block of `sheet` whose bottom-left pixel is (sheet_x,
// sheet_y).
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    const SpriteSheet* sheet = nullptr;
    int sheet_x = 0;
    int sheet_y = 0;
    int texture = -1;  // renderer's texture, once uploaded

    bool has_pixels() const { return sheet != nullptr || !rgba.empty(); }
};

// The root of a UI tree: its children are laid out at the reference
// resolution and scaled to the screen (blending width and height matching).
class Canvas : public Component {
public:
    static constexpr std::string_view kTypeName = "Canvas";
    Vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;  // 0 width, 1 height
    std::int32_t sortOrder = 0;
    void visit_fields(FieldVisitor& v) override;
};

// Placement of a UI element inside its parent's rectangle, in reference
// units: anchors as fractions of the parent, a pivot, an offset and a size.
class UiRect : public Component {
public:
    static constexpr std::string_view kTypeName = "UiRect";
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100.0f, 100.0f};
    void visit_fields(FieldVisitor& v) override;
};

class Image : public Component {
public:
    static constexpr std::string_view kTypeName = "Image";
    const Sprite* sprite = nullptr;
    const Sprite* overrideSprite = nullptr;  // shown in place of `sprite` when set
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget = true;

    const Sprite* shown_sprite() const { return overrideSprite ? overrideSprite : sprite; }
    void visit_fields(FieldVisitor& v) override;
};

// A press calls every bound operation in order, when interactable: a click
// sound, then the step it stands for.
class Button : public Component {
public:
    static constexpr std::string_view kTypeName = "Button";
    bool interactable = true;
    Handle<Image> image;            // the button's own image
    std::vector<ButtonCall> calls;  // in scene data one call's fields, or "calls" (platform/fields.hpp)

    // What a click does: runs every call (if interactable). A call whose
    // target is gone or refuses it is one log line; the others still run.
    void press();
    void visit_fields(FieldVisitor& v) override;
};

// A looping animation of its object while enabled: "pulse" (scale),
// "bob" (up and down), "spin" (about y), or "hold" (keeps the object at a
// fixed local placement every frame, e.g. a tool in a character's hand).
class Animator : public Component {
public:
    static constexpr std::string_view kTypeName = "Animator";
    enum class Motion : std::uint8_t { pulse, bob, spin, hold };
    friend constexpr std::span<const std::string_view> names_of(Motion) { return kMotionNames; }

    Motion animation = Motion::pulse;
    float speed = 1.0f;
    float amount = 0.08f;
    Vec3 holdPosition{};
    Vec3 holdRotation{};  // Euler degrees

    void animate(float time);  // engine use: once per frame, after the sequences
    void visit_fields(FieldVisitor& v) override;

private:
    static constexpr std::string_view kMotionNames[] = {"pulse", "bob", "spin", "hold"};
    bool has_base_ = false;
    Vec3 base_position_{};
    Vec3 base_scale_{1.0f, 1.0f, 1.0f};
    // Worked out again only when `holdRotation` changes, so a held tool
    // costs no trigonometry per frame.
    bool has_hold_rotation_ = false;
    Vec3 hold_rotation_degrees_{};  // the `holdRotation` that hold_rotation_ was made from
    Quat hold_rotation_{};
};

// A spray of particles on a canvas (a shop item's highlight), drawn in the
// UI's order at its object's place: over the object's own image and text,
// under its children and under everything drawn after it. It follows the
// world emitter's rules (ParticleSpray in platform/rendering.hpp) in
// reference units, from the centre of its object's rect, seen straight on
// (a particle's depth is dropped), y up; `gravity` pulls down the screen.
// Particles live in the rect's frame, so they move with it (a pulsing
// button) and scale with the canvas. Each is a soft round dot, or `sprite`
// when set, `size` units across.
class UiParticleEmitter : public ParticleSpray {
public:
    static constexpr std::string_view kTypeName = "UiParticleEmitter";
    const Sprite* sprite = nullptr;  // none: a soft round dot

    UiParticleEmitter() {
        speed = 60.0f;
        size = 12.0f;
    }
    void visit_fields(FieldVisitor& v) override;
};

class Label : public Component {
public:
    static constexpr std::string_view kTypeName = "Label";
    std::string text;
    float fontSize = 32.0f;  // reference units
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::int32_t alignment = 0;  // -1 left, 0 centre, 1 right
    void visit_fields(FieldVisitor& v) override;
};

// Text in the world, above its object, always facing the camera.
class WorldLabel : public Component {
public:
    static constexpr std::string_view kTypeName = "WorldLabel";
    std::string text;
    float height = 0.35f;  // world units
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    void visit_fields(FieldVisitor& v) override;
};

class InputField : public Component {
public:
    static constexpr std::string_view kTypeName = "InputField";
    std::string text;
    std::string placeholder;
    std::int32_t characterLimit = 16;  // in code points; 0 for none
    bool focused = false;

    // Typed text (UTF-8) and backspaces, while focused.
    void type_text(std::string_view utf8);
    void backspace();
    void visit_fields(FieldVisitor& v) override;
};

// Operations a component offers to buttons. Returns false for an unknown
// operation or arguments of the wrong kind.
class Operable {
public:
    virtual ~Operable() = default;
    virtual bool invoke(std::string_view operation, const std::vector<OpArg>& args) = 0;
};

}  // namespace ga
