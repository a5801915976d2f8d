// Rect-transform layout of UI elements, as pure maths.
//
// A canvas covers the whole screen. Its children are placed in reference
// units (Canvas::referenceResolution) which a scale factor turns into
// drawable pixels; the factor blends between fitting the width and fitting
// the height in log space, so a 2x wider screen and a 2x taller one meet in
// the middle at match 0.5.
//
// Every element has its own local space whose origin is its pivot. A child's
// box comes from its parent's local box: anchors are fractions of that box,
// the pivot sits at the anchors' pivot point plus anchoredPosition, and the
// size is the anchors' span plus sizeDelta. The element's own local scale
// (a pulsing animator) scales it and its children around the pivot, and its
// local position (a bobbing animator) moves them, both in the parent's
// units. Pixels: origin bottom left, y up.
#pragma once

#include "platform/maths.hpp"

namespace ga {

// A box as its two corners; min <= max for boxes laid out here.
struct UiBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float width() const { return x1 - x0; }
    float height() const { return y1 - y0; }
    // Half-open, so two boxes that share an edge never both hold a point.
    bool contains(Vec2 p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
    friend bool operator==(const UiBox&, const UiBox&) = default;
};

// Local units to pixels: per-axis scale, then offset (no rotation in UI).
struct UiTransform {
    float sx = 1, sy = 1, tx = 0, ty = 0;
    Vec2 apply(Vec2 p) const { return {sx * p.x + tx, sy * p.y + ty}; }
    // This transform after `inner`: first inner, then this.
    UiTransform after(const UiTransform& inner) const {
        return {sx * inner.sx, sy * inner.sy, sx * inner.tx + tx, sy * inner.ty + ty};
    }
};

// An element laid out: its box in its own local space, and that space's
// mapping to pixels.
struct UiPlacement {
    UiBox local;
    UiTransform to_pixels;
};

// The placement fields of a UiRect, in reference units.
struct UiRectLayout {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{};
    Vec2 sizeDelta{100.0f, 100.0f};
};

// Pixels per reference unit: 2^lerp(log2(w/rw), log2(h/rh), match), with
// match clamped to [0, 1]. A screen or reference without area gives 1. On a
// screen narrower than the reference turned upright, never more than
// w / min(rw, rh), so whatever fits across the upright reference fits.
float canvas_scale_factor(Vec2 screen_px, Vec2 reference, float match_width_or_height);

// The canvas itself: the whole screen, in reference units, origin at the
// bottom left corner.
UiPlacement place_canvas(Vec2 screen_px, float scale_factor);

// A child of `parent`. local_offset and local_scale are the child object's
// local position and scale (x and y), in the parent's units.
UiPlacement place_child(const UiPlacement& parent, const UiRectLayout& rect, Vec2 local_offset, Vec2 local_scale);

// The placement's box in pixels (corners sorted, so a mirrored scale still
// gives min <= max).
UiBox pixel_box(const UiPlacement& placement);

}  // namespace ga
