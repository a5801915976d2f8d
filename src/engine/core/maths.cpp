/*
 * Implements the vector and quaternion maths, base64 coding and random draws used by the engine.
 * Rotations built from angles go through axis_angle, and those built from directions go through
 * look_rotation, which makes three perpendicular axes for from_basis to convert. The maths
 * functions keep no state, though smooth_damp updates the caller's velocity. Random does keep
 * state: all its draws come from next_u32, so one extra draw shifts every later result.
 */
#include "platform/maths.hpp"

#include <algorithm>
#include <array>

namespace ga {

Vec3 normalized(const Vec3& v) {
    const float len = length(v);
    // Too short to have a reliable direction; returning zero also avoids dividing by zero, and
    // look_rotation relies on it to detect a missing direction.
    if (len <= 1e-5f) return {};
    return v / len;
}

// The product applies b first and then a; swapping the operands generally gives another rotation.
Quat operator*(const Quat& a, const Quat& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
            a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 rotate(const Quat& q, const Vec3& v) {
    // v' = v + 2w (u x v) + 2 u x (u x v), with u the vector part.
    const Vec3 u{q.x, q.y, q.z};
    const Vec3 t = cross(u, v) * 2.0f;
    return v + t * q.w + cross(u, t);
}

Quat conjugate(const Quat& q) { return {-q.x, -q.y, -q.z, q.w}; }

Quat normalized(const Quat& q) {
    const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    if (n <= 1e-12f) return Quat::identity();
    return {q.x / n, q.y / n, q.z / n, q.w / n};
}

Quat axis_angle(const Vec3& axis, float radians) {
    const Vec3 a = normalized(axis);
    // Quaternions hold half the angle: a turn of 180 degrees about y gives y = 1 and w near 0.
    const float s = std::sin(radians * 0.5f);
    return {a.x * s, a.y * s, a.z * s, std::cos(radians * 0.5f)};
}

Quat from_euler_degrees(const Vec3& degrees) {
    constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
    const Quat qx = axis_angle({1, 0, 0}, degrees.x * kDegToRad);
    const Quat qy = axis_angle({0, 1, 0}, degrees.y * kDegToRad);
    const Quat qz = axis_angle({0, 0, 1}, degrees.z * kDegToRad);
    // Read from the right: the z turn is applied first, then x, then y.
    return qy * qx * qz;
}

namespace {

// Quaternion of the rotation matrix with the given columns (orthonormal).
Quat from_basis(const Vec3& right, const Vec3& up, const Vec3& fwd) {
    const float m00 = right.x, m01 = up.x, m02 = fwd.x;
    const float m10 = right.y, m11 = up.y, m12 = fwd.y;
    const float m20 = right.z, m21 = up.z, m22 = fwd.z;
    const float trace = m00 + m11 + m22;
    Quat q;
    // Each branch divides by four times the component it takes from the square root, chosen so
    // that the divisor is not near zero. The identity has trace 3, so s = 4 and w = 1. A half turn
    // about y has trace -1 and m11 largest, so s = 4 and y = 1.
    if (trace > 0.0f) {
        const float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return normalized(q);
}

}  // namespace

// look_rotations.cpp repeats this arithmetic in SSE and promises identical bits, so a change to
// the operations or their order here, in from_basis or in normalized must be made there too.
Quat look_rotation(const Vec3& forward, const Vec3& up) {
    const Vec3 f = normalized(forward);
    if (length_squared(f) == 0.0f) return Quat::identity();
    Vec3 r = cross(up, f);
    if (length_squared(r) <= 1e-12f) {
        // Looking straight along `up`: any right axis will do; pick a stable one.
        r = cross(std::fabs(f.x) < 0.9f ? Vec3{1, 0, 0} : Vec3{0, 0, 1}, f);
    }
    // The cross product's length depends on the angle between up and f, so r needs scaling; u is
    // then the product of two perpendicular unit vectors and needs none.
    r = normalized(r);
    const Vec3 u = cross(f, r);
    return from_basis(r, u, f);
}

Quat slerp(const Quat& a, const Quat& b_in, float t) {
    t = clamp01(t);
    Quat b = b_in;
    float cos_theta = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negation are the same rotation, so flipping b changes the path but not
    // the end point.
    if (cos_theta < 0.0f) {  // take the shorter arc
        b = {-b.x, -b.y, -b.z, -b.w};
        cos_theta = -cos_theta;
    }
    float wa;
    float wb;
    if (cos_theta > 0.9995f) {
        // Nearly the same rotation: the arc is a straight line.
        wa = 1.0f - t;
        // Dividing by sin_theta would lose precision here, as it nears zero; the final normalize
        // restores unit length.
        wb = t;
    } else {
        const float theta = std::acos(cos_theta);
        const float sin_theta = std::sin(theta);
        wa = std::sin((1.0f - t) * theta) / sin_theta;
        wb = std::sin(t * theta) / sin_theta;
    }
    return normalized(Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

float clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }

float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
    t = clamp01(t);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

Vec3 smooth_damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time, float dt) {
    // The floor on smooth_time keeps this division finite for zero or negative input.
    const float omega = 2.0f / std::max(smooth_time, 0.0001f);
    const float x = omega * dt;
    // Approximates exp(-x) without calling it: smooth_time 0.2 and dt 0.1 give x = 1 and k =
    // 0.3683, against 0.3679.
    const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const Vec3 c = current - target;
    const Vec3 m = (velocity + c * omega) * dt;
    velocity = (velocity - m * omega) * k;
    Vec3 next = target + (c + m) * k;
    // A positive dot product means next has passed the target as seen from current, so stop on the
    // target and drop the velocity that would carry it further.
    if (dot(target - current, next - target) > 0.0f) {
        next = target;
        velocity = {};
    }
    return next;
}

std::int32_t max_of(std::span<const std::int32_t> values) {
    // An empty span gives 0, which callers can't tell from a real maximum of 0.
    if (values.empty()) return 0;
    return *std::max_element(values.begin(), values.end());
}

namespace {
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> make_decode_table() {
    std::array<std::int8_t, 256> t{};
    // Marks every byte outside the alphabet as invalid, including '=', which the decoder handles
    // before its lookup.
    for (auto& v : t) v = -1;
    for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    return t;
}
constexpr auto kDecode = make_decode_table();
}  // namespace

std::string base64_encode(std::span<const std::uint8_t> bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // Three bytes form 24 bits, read as four 6-bit indices: 4D 61 6E gives 19, 22, 5, 46,
        // which is "TWFu".
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2];
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    const std::size_t rest = bytes.size() - i;
    // One byte left fills two characters, the second padded with zero bits: 4D gives "TQ==".
    if (rest == 1) {
        const std::uint32_t n = std::uint32_t{bytes[i]} << 16;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        const std::uint32_t n = (std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text) {
    // Empty text passes this test and decodes to an empty vector, not to nullopt.
    if (text.size() % 4 != 0) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        const bool last = i + 4 == text.size();
        int pad = 0;
        std::uint32_t n = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            const char c = text[i + j];
            if (c == '=') {
                // Padding only at the very end, only in the last two places.
                if (!last || j < 2) return std::nullopt;
                ++pad;
                // Shifting in zeros keeps the real bits in the same places as in a full group, so
                // the byte extraction below works for any padding.
                n <<= 6;
                continue;
            }
            if (pad > 0) return std::nullopt;  // data after padding
            const std::int8_t v = kDecode[static_cast<unsigned char>(c)];
            if (v < 0) return std::nullopt;
            n = (n << 6) | static_cast<std::uint32_t>(v);
        }
        out.push_back(static_cast<std::uint8_t>((n >> 16) & 0xFF));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>((n >> 8) & 0xFF));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(n & 0xFF));
    }
    return out;
}

// PCG32 (O'Neill): small, fast, and the same sequence everywhere.
void Random::reseed(std::uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the generator to run through all 2^64 states.
    inc_ = (seed << 1u) | 1u;
    next_u32();
    state_ += seed ^ 0x853c49e6748fea9bULL;
    next_u32();
}

std::uint32_t Random::next_u32() {
    // The output is made from the state before the step; its top five bits choose the rotation.
    const std::uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + inc_;
    const auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<std::uint32_t>(old >> 59u);
    // The mask keeps the left shift at 0 when rot is 0, where a shift by 32 would be undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float Random::range(float lo, float hi) {
    // 24 random bits over 2^24 - 1 steps: a float in [0, 1] that reaches both ends.
    constexpr std::uint32_t kTop = 0xFFFFFFu;
    const std::uint32_t bits = next_u32() >> 8;
    // lo + (hi - lo) rounds twice, so the top draw can land past hi or short
    // of it (for [-1e8, 5] it gives 8): give hi itself, and keep draws next
    // to it from stepping outside. Every other draw is unchanged.
    if (bits == kTop) return hi;
    const float u = static_cast<float>(bits) * (1.0f / 16777215.0f);
    return std::clamp(lo + (hi - lo) * u, std::min(lo, hi), std::max(lo, hi));
}

std::int32_t Random::range(std::int32_t lo, std::int32_t hi) {
    // An empty or reversed range returns lo without using up a draw; hi itself is otherwise
    // excluded.
    if (hi <= lo) return lo;
    // The subtraction is done in 64 bits because hi - lo can exceed the int32 range.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(hi) - lo);
    // Rejection keeps the draw unbiased for spans that do not divide 2^32.
    const std::uint32_t limit = (0u - span) % span;
    // limit is 2^32 mod span. For span 6 it is 4, so draws 0 to 3 are retried and the 4294967292
    // left divide evenly by 6.
    std::uint32_t r;
    do {
        r = next_u32();
    } while (r < limit);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(lo) + (r % span));
}

Vec3 Random::inside_unit_sphere() {
    for (;;) {
        // Points outside the sphere are redrawn, not scaled, to keep the density even. About 52%
        // of tries succeed, so the number of draws used varies from call to call.
        const Vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
        if (length_squared(p) <= 1.0f) return p;
    }
}

}  // namespace ga
