#include "engine/core/ui_layout.hpp"

#include <algorithm>
#include <cmath>

namespace ga {

float canvas_scale_factor(Vec2 screen_px, Vec2 reference, float match_width_or_height) {
    if (!(screen_px.x > 0 && screen_px.y > 0 && reference.x > 0 && reference.y > 0)) return 1.0f;
    const float match = std::clamp(match_width_or_height, 0.0f, 1.0f);
    const float log_w = std::log2(screen_px.x / reference.x);
    const float log_h = std::log2(screen_px.y / reference.y);
    const float blended = std::exp2(log_w + (log_h - log_w) * match);
    // A phone taller than the reference turned upright (19.5:9 against a
    // 16:9 reference) would push a row laid out for the upright shape off
    // both edges. There the width decides: the reference's short side always
    // fits across. Every screen at least as wide keeps the blend untouched.
    const float shorter = std::min(reference.x, reference.y);
    const float longer = std::max(reference.x, reference.y);
    if (screen_px.x * longer < screen_px.y * shorter) return std::min(blended, screen_px.x / shorter);
    return blended;
}

UiPlacement place_canvas(Vec2 screen_px, float scale_factor) {
    const float s = scale_factor > 0 ? scale_factor : 1.0f;
    UiPlacement p;
    p.local = {0, 0, screen_px.x / s, screen_px.y / s};
    p.to_pixels = {s, s, 0, 0};
    return p;
}

UiPlacement place_child(const UiPlacement& parent, const UiRectLayout& rect, Vec2 local_offset, Vec2 local_scale) {
    const UiBox& box = parent.local;
    const float ax0 = box.x0 + rect.anchorMin.x * box.width();
    const float ax1 = box.x0 + rect.anchorMax.x * box.width();
    const float ay0 = box.y0 + rect.anchorMin.y * box.height();
    const float ay1 = box.y0 + rect.anchorMax.y * box.height();
    const float w = (ax1 - ax0) + rect.sizeDelta.x;
    const float h = (ay1 - ay0) + rect.sizeDelta.y;
    const float pivot_x = ax0 + (ax1 - ax0) * rect.pivot.x + rect.anchoredPosition.x + local_offset.x;
    const float pivot_y = ay0 + (ay1 - ay0) * rect.pivot.y + rect.anchoredPosition.y + local_offset.y;

    UiPlacement p;
    p.local = {-rect.pivot.x * w, -rect.pivot.y * h, (1.0f - rect.pivot.x) * w, (1.0f - rect.pivot.y) * h};
    p.to_pixels = parent.to_pixels.after(UiTransform{local_scale.x, local_scale.y, pivot_x, pivot_y});
    return p;
}

UiBox pixel_box(const UiPlacement& placement) {
    const Vec2 a = placement.to_pixels.apply({placement.local.x0, placement.local.y0});
    const Vec2 b = placement.to_pixels.apply({placement.local.x1, placement.local.y1});
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace ga
