#include "engine/pictures/picture_painter.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace ga::pictures {
namespace {

constexpr int kTile = 8;
constexpr float kDegrees = std::numbers::pi_v<float> / 180.0f;

struct Bounds {
    float x0, y0, x1, y1;
};

float hypot2(float x, float y) { return std::sqrt(x * x + y * y); }

// A point in the shape's own frame: moved to its centre and turned back by
// its rotation.
struct Frame {
    Point center;
    float c = 1.0f, s = 0.0f;
    Point local(float x, float y) const {
        const float dx = x - center.x, dy = y - center.y;
        return {c * dx + s * dy, -s * dx + c * dy};
    }
};

Frame frame_of(Point center, float rotate_degrees) {
    return {center, std::cos(rotate_degrees * kDegrees), std::sin(rotate_degrees * kDegrees)};
}

// Distances in view units. `exact` is used for coverage, `bound` for the
// tile test; they are the same function except for the ellipse, whose exact
// form is only a close estimate and whose bound is a true lower bound.
struct CircleSdf {
    static constexpr bool kExactBound = true;
    Point c;
    float r;
    float exact(float x, float y) const { return hypot2(x - c.x, y - c.y) - r; }
    float bound(float x, float y) const { return exact(x, y); }
};

struct EllipseSdf {
    static constexpr bool kExactBound = false;
    Frame f;
    Point r;
    float exact(float x, float y) const {
        const Point p = f.local(x, y);
        const float k0 = hypot2(p.x / r.x, p.y / r.y);
        const float k1 = hypot2(p.x / (r.x * r.x), p.y / (r.y * r.y));
        if (k1 <= 0.0f) return -std::min(r.x, r.y);
        return k0 * (k0 - 1.0f) / k1;
    }
    // min(r) * (|p / r| - 1) changes by at most one unit per unit moved.
    float bound(float x, float y) const {
        const Point p = f.local(x, y);
        return std::min(r.x, r.y) * (hypot2(p.x / r.x, p.y / r.y) - 1.0f);
    }
};

struct RectSdf {
    static constexpr bool kExactBound = true;
    Frame f;
    Point half;
    float corner;
    float exact(float x, float y) const {
        const Point p = f.local(x, y);
        const float qx = std::abs(p.x) - half.x + corner;
        const float qy = std::abs(p.y) - half.y + corner;
        return hypot2(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - corner;
    }
    float bound(float x, float y) const { return exact(x, y); }
};

struct PolygonSdf {
    static constexpr bool kExactBound = true;
    Frame f;
    std::vector<Point> v;  // in the frame of f
    float exact(float x, float y) const {
        const Point p = f.local(x, y);
        float d2 = 1e30f;
        bool inside = false;
        for (std::size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
            const float ex = v[j].x - v[i].x, ey = v[j].y - v[i].y;
            const float wx = p.x - v[i].x, wy = p.y - v[i].y;
            const float len2 = ex * ex + ey * ey;
            const float t = len2 > 0.0f ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
            const float bx = wx - ex * t, by = wy - ey * t;
            d2 = std::min(d2, bx * bx + by * by);
            // Even-odd crossing of a ray to the right.
            if ((v[i].y > p.y) != (v[j].y > p.y) &&
                p.x < v[i].x + (p.y - v[i].y) * (v[j].x - v[i].x) / (v[j].y - v[i].y))
                inside = !inside;
        }
        const float d = std::sqrt(d2);
        return inside ? -d : d;
    }
    float bound(float x, float y) const { return exact(x, y); }
};

float segment_distance(float x, float y, Point a, Point b) {
    const float ex = b.x - a.x, ey = b.y - a.y;
    const float wx = x - a.x, wy = y - a.y;
    const float len2 = ex * ex + ey * ey;
    const float t = len2 > 0.0f ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
    return hypot2(wx - ex * t, wy - ey * t);
}

struct LineSdf {
    static constexpr bool kExactBound = true;
    Point a, b;
    float half_width;
    float exact(float x, float y) const { return segment_distance(x, y, a, b) - half_width; }
    float bound(float x, float y) const { return exact(x, y); }
};

struct ArcSdf {
    static constexpr bool kExactBound = true;
    Point c;
    float r;
    float from, span;  // radians, clockwise on screen (y down)
    float half_width;
    Point end_a, end_b;
    float exact(float x, float y) const {
        const float dx = x - c.x, dy = y - c.y;
        float a = std::atan2(dy, dx) - from;
        constexpr float kTurn = 2.0f * std::numbers::pi_v<float>;
        a -= kTurn * std::floor(a / kTurn);
        if (span >= kTurn || a <= span) return std::abs(hypot2(dx, dy) - r) - half_width;
        return std::min(hypot2(x - end_a.x, y - end_a.y), hypot2(x - end_b.x, y - end_b.y)) - half_width;
    }
    float bound(float x, float y) const { return exact(x, y); }
};

// Wraps a distance into a centred band `outline` wide, when asked.
template <class Sdf>
struct Banded {
    const Sdf& sdf;
    float half_band;  // 0: the filled shape
    float exact(float x, float y) const {
        const float d = sdf.exact(x, y);
        return half_band > 0.0f ? std::abs(d) - half_band : d;
    }
    // A lower bound on the distance only bounds a band from outside: a band
    // of such a shape is never taken as solid.
    float bound(float x, float y) const {
        const float d = sdf.bound(x, y);
        if (half_band <= 0.0f) return d;
        return Sdf::kExactBound ? std::abs(d) - half_band : std::max(std::abs(d) - half_band, 0.0f);
    }
};

Bounds rotated_bounds(Point center, Point half, float rotate_degrees) {
    const float c = std::abs(std::cos(rotate_degrees * kDegrees)), s = std::abs(std::sin(rotate_degrees * kDegrees));
    const float hx = c * half.x + s * half.y, hy = s * half.x + c * half.y;
    return {center.x - hx, center.y - hy, center.x + hx, center.y + hy};
}

// Nearest byte of a value from 0 up (the painter's own rounding: lround is
// a library call, and this runs for every channel of every edge pixel).
std::uint8_t to_byte(float v) { return static_cast<std::uint8_t>(std::min(v, 1.0f) * 255.0f + 0.5f); }

// The picture being painted: RGBA8 with straight alpha, rows bottom to top,
// which is already the sprite's layout. Most pixels of a picture are the
// inside of some opaque shape, and those are plain four-byte stores.
class Canvas {
public:
    explicit Canvas(const PictureDescription& p)
        : w_(p.width),
          h_(p.height),
          sx_(p.view.x / static_cast<float>(p.width)),
          sy_(p.view.y / static_cast<float>(p.height)),
          units_per_pixel_(std::sqrt(sx_ * sy_)),
          rgba_(static_cast<std::size_t>(w_) * h_ * 4, 0) {}

    // Composites one shape whose untransformed extent (for its gradient) is
    // `extent` and whose painted area lies inside `reach`.
    template <class Sdf>
    void fill(const Sdf& sdf, const Shape& shape, Bounds extent, Bounds reach) {
        const float pad = 1.0f * units_per_pixel_;
        const int px0 = std::max(0, static_cast<int>(std::floor((reach.x0 - pad) / sx_)));
        const int py0 = std::max(0, static_cast<int>(std::floor((reach.y0 - pad) / sy_)));
        const int px1 = std::min(w_, static_cast<int>(std::ceil((reach.x1 + pad) / sx_)));
        const int py1 = std::min(h_, static_cast<int>(std::ceil((reach.y1 + pad) / sy_)));
        if (px0 >= px1 || py0 >= py1) return;
        const float span_y = extent.y1 - extent.y0;
        // Half the tile's diagonal plus the width of the coverage ramp, in pixels.
        const float tile_reach = 0.5f * std::sqrt(2.0f) * kTile + 0.5f;
        for (int ty = py0; ty < py1; ty += kTile) {
            const int ty1 = std::min(py1, ty + kTile);
            // Sort the band's tiles first, so every row of it just follows the list.
            tiles_.clear();
            const float mid_y = 0.5f * static_cast<float>(ty + ty1) * sy_;
            for (int tx = px0; tx < px1; tx += kTile) {
                const float mid_x = 0.5f * static_cast<float>(tx + std::min(px1, tx + kTile)) * sx_;
                const float d_mid = sdf.bound(mid_x, mid_y) / units_per_pixel_;
                tiles_.push_back(d_mid > tile_reach ? Tile::outside : d_mid < -tile_reach ? Tile::inside : Tile::edge);
            }
            for (int py = ty; py < ty1; ++py) {
                const float y = (static_cast<float>(py) + 0.5f) * sy_;
                const float t = span_y > 0.0f ? std::clamp((y - extent.y0) / span_y, 0.0f, 1.0f) : 0.0f;
                const Color c = mix(shape.color, shape.bottom_color, t);
                const std::uint8_t opaque[4] = {to_byte(c.r), to_byte(c.g), to_byte(c.b), 255};
                std::uint8_t* row = &rgba_[static_cast<std::size_t>(h_ - 1 - py) * w_ * 4];
                int tx = px0;
                for (const Tile kind : tiles_) {
                    const int tx1 = std::min(px1, tx + kTile);
                    if (kind == Tile::inside && c.a >= 1.0f) {
                        for (int px = tx; px < tx1; ++px) std::memcpy(row + px * 4, opaque, 4);
                    } else if (kind == Tile::inside) {
                        for (int px = tx; px < tx1; ++px) blend(row + px * 4, c, c.a);
                    } else if (kind == Tile::edge) {
                        for (int px = tx; px < tx1; ++px) {
                            const float x = (static_cast<float>(px) + 0.5f) * sx_;
                            const float coverage = std::clamp(0.5f - sdf.exact(x, y) / units_per_pixel_, 0.0f, 1.0f);
                            if (coverage <= 0.0f) continue;
                            if (coverage >= 1.0f && c.a >= 1.0f) std::memcpy(row + px * 4, opaque, 4);
                            else
                                blend(row + px * 4, c, c.a * coverage);
                        }
                    }
                    tx = tx1;
                }
            }
        }
    }

    std::vector<std::uint8_t> finish();

private:
    static Color mix(const Color& a, const Color& b, float t) {
        return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
    }
    // Paint of colour c and opacity a over the pixel, in straight alpha.
    static void blend(std::uint8_t* d, const Color& c, float a) {
        const float da = static_cast<float>(d[3]) * (1.0f / 255.0f);
        const float keep = da * (1.0f - a);
        const float out = a + keep;
        if (out <= 0.0f) return;
        const float k = keep * (1.0f / 255.0f);
        const float inv = 1.0f / out;
        d[0] = to_byte((c.r * a + static_cast<float>(d[0]) * k) * inv);
        d[1] = to_byte((c.g * a + static_cast<float>(d[1]) * k) * inv);
        d[2] = to_byte((c.b * a + static_cast<float>(d[2]) * k) * inv);
        d[3] = to_byte(out);
    }

    int w_, h_;
    float sx_, sy_;  // view units per pixel along x and y
    float units_per_pixel_;
    std::vector<std::uint8_t> rgba_;
    enum class Tile : std::uint8_t { outside, edge, inside };
    std::vector<Tile> tiles_;  // one band of a shape's tiles, left to right
};

std::vector<std::uint8_t> Canvas::finish() {
    // Transparent pixels beside painted ones take a painted neighbour's
    // colour (alpha stays 0), so filtering at an edge blends toward the
    // shape's own colour instead of black. Only alpha says what is painted,
    // and this pass writes colour only.
    const auto w = static_cast<std::size_t>(w_), h = static_cast<std::size_t>(h_);
    const auto px = [&](std::size_t x, std::size_t y) { return &rgba_[(y * w + x) * 4]; };
    for (std::size_t y = 0; y < h; ++y) {
        for (std::size_t x = 0; x < w; ++x) {
            std::uint8_t* p = px(x, y);
            if (p[3] != 0) continue;
            const std::uint8_t* from = nullptr;
            if (x > 0 && px(x - 1, y)[3] != 0) from = px(x - 1, y);
            else if (x + 1 < w && px(x + 1, y)[3] != 0)
                from = px(x + 1, y);
            else if (y > 0 && px(x, y - 1)[3] != 0)
                from = px(x, y - 1);
            else if (y + 1 < h && px(x, y + 1)[3] != 0)
                from = px(x, y + 1);
            if (from) std::copy_n(from, 3, p);
        }
    }
    return std::move(rgba_);
}

Bounds grow(Bounds b, float by) { return {b.x0 - by, b.y0 - by, b.x1 + by, b.y1 + by}; }

template <class Sdf>
void paint_shape(Canvas& canvas, const Sdf& sdf, const Shape& shape, Bounds extent, Bounds reach) {
    const float half_band = 0.5f * shape.outline;
    canvas.fill(Banded<Sdf>{sdf, half_band}, shape, extent, grow(reach, half_band));
}

void draw(Canvas& canvas, const Shape& shape) {
    const float rot = shape.rotate;
    std::visit(
        [&](const auto& g) {
            using G = std::decay_t<decltype(g)>;
            if constexpr (std::is_same_v<G, Circle>) {
                const Bounds b{g.center.x - g.radius, g.center.y - g.radius, g.center.x + g.radius,
                               g.center.y + g.radius};
                paint_shape(canvas, CircleSdf{g.center, g.radius}, shape, b, b);
            } else if constexpr (std::is_same_v<G, Ellipse>) {
                if (g.radii.x <= 0.0f || g.radii.y <= 0.0f) return;
                const Bounds b = rotated_bounds(g.center, g.radii, rot);
                paint_shape(canvas, EllipseSdf{frame_of(g.center, rot), g.radii}, shape, b, b);
            } else if constexpr (std::is_same_v<G, Rect>) {
                const Point half{0.5f * g.size.x, 0.5f * g.size.y};
                const Bounds b = rotated_bounds(g.center, half, rot);
                paint_shape(canvas, RectSdf{frame_of(g.center, rot), half, g.corner}, shape, b, b);
            } else if constexpr (std::is_same_v<G, Polygon>) {
                Bounds own{1e30f, 1e30f, -1e30f, -1e30f};
                for (const Point& p : g.points)
                    own = {std::min(own.x0, p.x), std::min(own.y0, p.y), std::max(own.x1, p.x), std::max(own.y1, p.y)};
                const Point center{0.5f * (own.x0 + own.x1), 0.5f * (own.y0 + own.y1)};
                PolygonSdf sdf{frame_of(center, rot), {}};
                const Frame unturned{center};
                Bounds reach{1e30f, 1e30f, -1e30f, -1e30f};
                for (const Point& p : g.points) {
                    sdf.v.push_back(unturned.local(p.x, p.y));
                    // The point as drawn: turned forward about the centre.
                    const Point q = sdf.v.back();
                    const float x = center.x + sdf.f.c * q.x - sdf.f.s * q.y;
                    const float y = center.y + sdf.f.s * q.x + sdf.f.c * q.y;
                    reach = {std::min(reach.x0, x), std::min(reach.y0, y), std::max(reach.x1, x),
                             std::max(reach.y1, y)};
                }
                paint_shape(canvas, sdf, shape, reach, reach);
            } else if constexpr (std::is_same_v<G, Line>) {
                const float hw = 0.5f * g.width;
                const Bounds b{std::min(g.from.x, g.to.x) - hw, std::min(g.from.y, g.to.y) - hw,
                               std::max(g.from.x, g.to.x) + hw, std::max(g.from.y, g.to.y) + hw};
                paint_shape(canvas, LineSdf{g.from, g.to, hw}, shape, b, b);
            } else if constexpr (std::is_same_v<G, Arc>) {
                const float hw = 0.5f * g.width;
                const float from = g.from * kDegrees, to = g.to * kDegrees;
                const Point a{g.center.x + g.radius * std::cos(from), g.center.y + g.radius * std::sin(from)};
                const Point z{g.center.x + g.radius * std::cos(to), g.center.y + g.radius * std::sin(to)};
                const float out = g.radius + hw;
                const Bounds b{g.center.x - out, g.center.y - out, g.center.x + out, g.center.y + out};
                paint_shape(canvas, ArcSdf{g.center, g.radius, from, to - from, hw, a, z}, shape, b, b);
            }
        },
        shape.geometry);
}

}  // namespace

std::vector<std::uint8_t> paint_picture(const PictureDescription& picture) {
    if (picture.width <= 0 || picture.height <= 0) return {};
    Canvas canvas(picture);
    for (const Shape& s : picture.shapes) draw(canvas, s);
    return canvas.finish();
}

}  // namespace ga::pictures
