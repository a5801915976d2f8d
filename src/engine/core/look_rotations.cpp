#include "engine/core/look_rotations.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstddef>

namespace ga {

#if defined(__SSE2__)

namespace {

// Four lanes of one kind of value, and lane-wise selection.
using Lanes = __m128;

Lanes splat(float v) { return _mm_set1_ps(v); }
Lanes add(Lanes a, Lanes b) { return _mm_add_ps(a, b); }
Lanes sub(Lanes a, Lanes b) { return _mm_sub_ps(a, b); }
Lanes mul(Lanes a, Lanes b) { return _mm_mul_ps(a, b); }
Lanes div(Lanes a, Lanes b) { return _mm_div_ps(a, b); }
// mask ? a : b, with mask lanes all ones or all zeros.
Lanes pick(Lanes mask, Lanes a, Lanes b) { return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b)); }

struct Vec3Lanes {
    Lanes x, y, z;
};
struct QuatLanes {
    Lanes x, y, z, w;
};

Vec3Lanes pick(Lanes mask, const Vec3Lanes& a, const Vec3Lanes& b) {
    return {pick(mask, a.x, b.x), pick(mask, a.y, b.y), pick(mask, a.z, b.z)};
}

// The scalar expressions of platform/maths.hpp, term for term and in their order.
Lanes dot(const Vec3Lanes& a, const Vec3Lanes& b) { return add(add(mul(a.x, b.x), mul(a.y, b.y)), mul(a.z, b.z)); }

Vec3Lanes cross(const Vec3Lanes& a, const Vec3Lanes& b) {
    return {sub(mul(a.y, b.z), mul(a.z, b.y)), sub(mul(a.z, b.x), mul(a.x, b.z)), sub(mul(a.x, b.y), mul(a.y, b.x))};
}

// normalized(Vec3): the zero vector when the length is at most 1e-5.
Vec3Lanes normalized(const Vec3Lanes& v) {
    const Lanes len = _mm_sqrt_ps(dot(v, v));
    const Lanes small = _mm_cmple_ps(len, splat(1e-5f));
    return {_mm_andnot_ps(small, div(v.x, len)), _mm_andnot_ps(small, div(v.y, len)),
            _mm_andnot_ps(small, div(v.z, len))};
}

// normalized(Quat): the identity when the norm is at most 1e-12.
QuatLanes normalized(const QuatLanes& q) {
    const Lanes n = _mm_sqrt_ps(add(add(add(mul(q.x, q.x), mul(q.y, q.y)), mul(q.z, q.z)), mul(q.w, q.w)));
    const Lanes small = _mm_cmple_ps(n, splat(1e-12f));
    return {_mm_andnot_ps(small, div(q.x, n)), _mm_andnot_ps(small, div(q.y, n)), _mm_andnot_ps(small, div(q.z, n)),
            pick(small, splat(1.0f), div(q.w, n))};
}

// from_basis: of its four branches each lane takes the one the scalar code takes.
QuatLanes from_basis(const Vec3Lanes& right, const Vec3Lanes& up, const Vec3Lanes& fwd) {
    const Lanes m00 = right.x, m01 = up.x, m02 = fwd.x;
    const Lanes m10 = right.y, m11 = up.y, m12 = fwd.y;
    const Lanes m20 = right.z, m21 = up.z, m22 = fwd.z;
    const Lanes one = splat(1.0f);
    const Lanes trace = add(add(m00, m11), m22);
    const Lanes c0 = _mm_cmpgt_ps(trace, _mm_setzero_ps());
    const Lanes c1 = _mm_andnot_ps(c0, _mm_and_ps(_mm_cmpgt_ps(m00, m11), _mm_cmpgt_ps(m00, m22)));
    const Lanes c2 = _mm_andnot_ps(_mm_or_ps(c0, c1), _mm_cmpgt_ps(m11, m22));
    const Lanes c01 = _mm_or_ps(c0, c1);

    const Lanes arg0 = add(trace, one);
    const Lanes arg1 = sub(sub(add(one, m00), m11), m22);
    const Lanes arg2 = sub(sub(add(one, m11), m00), m22);
    const Lanes arg3 = sub(sub(add(one, m22), m00), m11);
    const Lanes arg = pick(c0, arg0, pick(c1, arg1, pick(c2, arg2, arg3)));
    const Lanes s = mul(_mm_sqrt_ps(arg), splat(2.0f));
    const Lanes quarter = mul(splat(0.25f), s);

    const Lanes a = sub(m21, m12), b = sub(m02, m20), c = sub(m10, m01);
    const Lanes d = add(m01, m10), e = add(m02, m20), f = add(m12, m21);
    // Per branch, the numerator of each component (the one that is 0.25 s is replaced below).
    const Lanes nx = pick(c0, a, pick(c2, d, e));
    const Lanes ny = pick(c0, b, pick(c1, d, f));
    const Lanes nz = pick(c0, c, pick(c1, e, f));
    const Lanes nw = pick(c1, a, pick(c2, b, c));
    const Lanes c3 = _mm_andnot_ps(_mm_or_ps(c01, c2), _mm_castsi128_ps(_mm_set1_epi32(-1)));
    QuatLanes q{pick(c1, quarter, div(nx, s)), pick(c2, quarter, div(ny, s)), pick(c3, quarter, div(nz, s)),
                pick(c0, quarter, div(nw, s))};
    return normalized(q);
}

QuatLanes look_rotation(const Vec3Lanes& forward, const Vec3Lanes& up) {
    const Vec3Lanes f = normalized(forward);
    const Lanes zero_forward = _mm_cmpeq_ps(dot(f, f), _mm_setzero_ps());
    Vec3Lanes r = cross(up, f);
    // Looking straight along `up`: the scalar code's stand-in right axis.
    const Lanes along_up = _mm_cmple_ps(dot(r, r), splat(1e-12f));
    const Lanes abs_fx = _mm_andnot_ps(splat(-0.0f), f.x);
    const Lanes use_x = _mm_cmplt_ps(abs_fx, splat(0.9f));
    const Vec3Lanes axis{pick(use_x, splat(1.0f), splat(0.0f)), splat(0.0f), pick(use_x, splat(0.0f), splat(1.0f))};
    r = pick(along_up, cross(axis, f), r);
    r = normalized(r);
    const Vec3Lanes u = cross(f, r);
    const QuatLanes q = from_basis(r, u, f);
    return {_mm_andnot_ps(zero_forward, q.x), _mm_andnot_ps(zero_forward, q.y), _mm_andnot_ps(zero_forward, q.z),
            pick(zero_forward, splat(1.0f), q.w)};
}

}  // namespace

void look_rotations(std::span<const Vec3> forwards, const Vec3& up, std::span<Quat> out) {
    const Vec3Lanes up_lanes{splat(up.x), splat(up.y), splat(up.z)};
    for (std::size_t first = 0; first < forwards.size(); first += 4) {
        // A short last group is padded with a direction whose result is dropped.
        alignas(16) float x[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        alignas(16) float y[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        alignas(16) float z[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        const std::size_t n = forwards.size() - first < 4 ? forwards.size() - first : 4;
        for (std::size_t k = 0; k < n; ++k) {
            x[k] = forwards[first + k].x;
            y[k] = forwards[first + k].y;
            z[k] = forwards[first + k].z;
        }
        const QuatLanes q = look_rotation(Vec3Lanes{_mm_load_ps(x), _mm_load_ps(y), _mm_load_ps(z)}, up_lanes);
        alignas(16) float qx[4], qy[4], qz[4], qw[4];
        _mm_store_ps(qx, q.x);
        _mm_store_ps(qy, q.y);
        _mm_store_ps(qz, q.z);
        _mm_store_ps(qw, q.w);
        for (std::size_t k = 0; k < n; ++k) out[first + k] = Quat{qx[k], qy[k], qz[k], qw[k]};
    }
}

#else

// Targets without SSE2 (ARM phones) take the scalar function one by one; the
// results are the same bits either way.
void look_rotations(std::span<const Vec3> forwards, const Vec3& up, std::span<Quat> out) {
    for (std::size_t i = 0; i < forwards.size(); ++i) out[i] = look_rotation(forwards[i], up);
}

#endif

}  // namespace ga
