/*
 * Flattens the scene's canvases into one list in draw order and answers touches from it. build()
 * collects the canvas roots, sorts them, then walks the active objects under each, deriving a
 * child's placement from its parent's. hit() reads the same list backwards, so the element drawn
 * last is asked first, and then climbs the scene's parents to find what handles the touch.
 */
#include "engine/core/ui_tree.hpp"

#include <cmath>

#include "platform/objects.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"

namespace ga {
namespace {

bool takes_touches(const Object& o) {
    if (const Image* image = enabled_component<Image>(o); image != nullptr && image->raycastTarget) return true;
    return enabled_component<Button>(o) != nullptr || enabled_component<InputField>(o) != nullptr;
}

}  // namespace

void UiTree::build(const Scene& scene, Vec2 screen_px) {
    screen_ = screen_px;
    canvases_.clear();
    elements_.clear();
    for (Object* root : scene.roots())
        if (root->active_self()) find_canvases(*root);

    // Insertion sort: stable, and no scratch buffer as std::stable_sort
    // would take; scenes have a handful of canvases.
    for (std::size_t i = 1; i < canvases_.size(); ++i) {
        const CanvasRoot c = canvases_[i];
        std::size_t j = i;
        // Strictly greater, so equal orders do not pass each other: 1, 0, 1 becomes 0, 1, 1 with
        // the two 1s still in hierarchy order.
        for (; j > 0 && canvases_[j - 1].sort_order > c.sort_order; --j) canvases_[j] = canvases_[j - 1];
        canvases_[j] = c;
    }

    for (std::size_t i = 0; i < canvases_.size(); ++i) {
        Object& o = *canvases_[i].object;
        // Not null here: find_canvases only lists objects with an enabled Canvas.
        const Canvas& canvas = *enabled_component<Canvas>(o);
        const float scale = canvas_scale_factor(screen_px, canvas.referenceResolution, canvas.matchWidthOrHeight);
        lay_out(o, place_canvas(screen_px, scale), static_cast<std::uint32_t>(i));
    }
}

void UiTree::find_canvases(Object& o) {
    if (const Canvas* canvas = enabled_component<Canvas>(o)) {
        canvases_.push_back({&o, canvas->sortOrder});
        return;  // a canvas inside this tree is one of its elements
    }
    for (Object* child : o.children())
        if (child->active_self()) find_canvases(*child);
}

void UiTree::lay_out(Object& o, const UiPlacement& placement, std::uint32_t canvas) {
    // Added before the children, which is what puts parents under them in draw order. The absolute
    // value keeps font sizes from turning negative under a mirrored scale.
    elements_.push_back({&o, pixel_box(placement), std::abs(placement.to_pixels.sy), canvas});
    for (Object* child : o.children()) {
        if (!child->active_self()) continue;
        UiPlacement p;
        const Vec3& offset = child->local_position();
        const Vec3& scale = child->local_scale();
        if (const UiRect* r = child->get_component<UiRect>()) {
            const UiRectLayout rect{r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta};
            p = place_child(placement, rect, {offset.x, offset.y}, {scale.x, scale.y});
        } else {
            // With anchors at 0 and 1 and no sizeDelta, a parent box of 200 by 100 gives a child
            // box of 200 by 100, before the child's own scale.
            const UiRectLayout fill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
            p = place_child(placement, fill, {offset.x, offset.y}, {scale.x, scale.y});
        }
        lay_out(*child, p, canvas);
    }
}

const UiElement* UiTree::find(const Object& o) const {
    for (const UiElement& e : elements_)
        if (e.object == &o) return &e;
    return nullptr;
}

UiHit UiTree::hit(Vec2 point_px) const {
    UiHit h;
    for (auto it = elements_.rbegin(); it != elements_.rend(); ++it) {
        // An element that takes no touches is passed over, so a bare label drawn on top of a
        // button does not block it.
        if (!it->box.contains(point_px) || !takes_touches(*it->object)) continue;
        h.element = it->object;
        break;
    }
    if (h.element == nullptr) return h;
    for (Object* o = h.element; o != nullptr; o = o->parent()) {
        // Tested before the canvas check below, so a Button on the canvas object itself still
        // counts.
        if (enabled_component<Button>(*o) != nullptr || enabled_component<InputField>(*o) != nullptr) {
            h.handler = o;
            break;
        }
        if (enabled_component<Canvas>(*o) != nullptr) break;  // the UI tree ends at its canvas
    }
    return h;
}

}  // namespace ga
