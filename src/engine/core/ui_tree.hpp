// The UI of a scene laid out for one screen size: every active object under
// an active canvas, with its pixel box, in draw order. The engine's UI step
// hit-tests it and the renderer draws it, so what a finger hits is what was
// drawn.
//
// Draw order: canvases by Canvas::sortOrder (equal orders in hierarchy
// order), then each canvas's objects depth first, parents before children,
// so children are drawn over their parents. A canvas anywhere in the scene
// starts a UI tree; a canvas inside another one's tree is laid out as a plain
// element of it. An object without a UiRect under a canvas fills its parent.
//
// Lifetime: elements point at scene objects; rebuild after anything in the
// scene changed and never keep a tree across a scene switch. build() reuses
// the tree's memory, so a steady UI allocates nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ui_layout.hpp"
#include "platform/maths.hpp"
#include "platform/objects.hpp"

namespace ga {

class Scene;

// The object's first component of type T when it is enabled, else null;
// get_component<T> without the vector get_components would make. A widget
// that is switched off neither draws nor takes touches.
template <class T>
T* enabled_component(const Object& o) {
    for (Component* c : o.components())
        if (c->type_id() == type_id_of<T>() && c->enabled()) return static_cast<T*>(c);
    return nullptr;
}

struct UiElement {
    Object* object = nullptr;
    UiBox box;                  // drawable pixels, origin bottom left
    float pixels_per_unit = 1;  // vertical: font sizes in reference units times this
    std::uint32_t canvas = 0;   // index of its canvas in draw order
};

// What a touch at a point lands on.
struct UiHit {
    // The topmost element that takes touches (an enabled Image with
    // raycastTarget, a Button or an InputField); null over no UI.
    Object* element = nullptr;
    // The nearest enabled Button or InputField at or above that element, up
    // to its canvas; null when the UI there does nothing.
    Object* handler = nullptr;
};

class UiTree {
public:
    // Lays out `scene` for a screen of `screen_px` drawable pixels.
    void build(const Scene& scene, Vec2 screen_px);
    void clear() { elements_.clear(); }

    // The screen it was laid out for, drawable pixels.
    Vec2 screen() const { return screen_; }
    const std::vector<UiElement>& elements() const { return elements_; }
    // The element of `o`; null when `o` was not laid out.
    const UiElement* find(const Object& o) const;
    UiHit hit(Vec2 point_px) const;

private:
    struct CanvasRoot {
        Object* object;
        std::int32_t sort_order;
    };
    void find_canvases(Object& o);
    void lay_out(Object& o, const UiPlacement& placement, std::uint32_t canvas);

    Vec2 screen_{};
    std::vector<CanvasRoot> canvases_;
    std::vector<UiElement> elements_;
};

}  // namespace ga
