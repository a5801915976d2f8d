// Maths the game and the engine share: vectors, rotations, interpolation,
// smoothing, Base64 and the one random generator of a game instance.
//
// Everything here is single precision unless a function says otherwise; the
// game's rules fix where float and where double is used, so keep it that way.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ga {

struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
    friend bool operator==(const Vec2&, const Vec2&) = default;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    constexpr Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator-() const { return {-x, -y, -z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    constexpr Vec3& operator+=(const Vec3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr Vec3& operator-=(const Vec3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    constexpr Vec3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    friend constexpr Vec3 operator*(float s, const Vec3& v) { return v * s; }
    friend bool operator==(const Vec3&, const Vec3&) = default;

    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
};

constexpr float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
constexpr Vec3 scale(const Vec3& a, const Vec3& b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
inline float length(const Vec3& v) { return std::sqrt(dot(v, v)); }
constexpr float length_squared(const Vec3& v) { return dot(v, v); }
inline float distance(const Vec3& a, const Vec3& b) { return length(a - b); }
// Unit vector along v, or the zero vector when v is (almost) zero.
Vec3 normalized(const Vec3& v);

inline constexpr Vec3 kWorldUp{0.0f, 1.0f, 0.0f};

// Rotation as a unit quaternion (x, y, z, w).
struct Quat {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quat identity() { return {}; }
    friend bool operator==(const Quat&, const Quat&) = default;
};

Quat operator*(const Quat& a, const Quat& b);
Vec3 rotate(const Quat& q, const Vec3& v);
Quat conjugate(const Quat& q);
Quat normalized(const Quat& q);
Quat axis_angle(const Vec3& axis, float radians);
// Euler angles in degrees, applied z, then x, then y (the usual game-engine order).
Quat from_euler_degrees(const Vec3& degrees);

// The rotation whose forward (+z) axis points along `forward` and whose up
// axis is as close to `up` as possible. A zero forward gives the identity.
Quat look_rotation(const Vec3& forward, const Vec3& up = kWorldUp);

// Constant-speed interpolation along the shorter arc; t clamped into [0, 1].
Quat slerp(const Quat& a, const Quat& b, float t);

// lerp(a, b, t) = a + (b - a) * t with t clamped into [0, 1].
float clamp01(float t);
float lerp(float a, float b, float t);
Vec3 lerp(const Vec3& a, const Vec3& b, float t);

// Critically damped smoothing of `current` toward `target` over `smooth_time`
// seconds, without a speed limit. `velocity` is carried between calls.
// Never overshoots: a step that would pass the target lands on it and stops.
Vec3 smooth_damp(const Vec3& current, const Vec3& target, Vec3& velocity, float smooth_time, float dt);

// Largest value of a non-empty array; 0 for an empty one.
std::int32_t max_of(std::span<const std::int32_t> values);

// RGBA colour, each channel from 0 to 1.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color from_bytes(int r8, int g8, int b8, int a8) {
        return {static_cast<float>(r8) / 255.0f, static_cast<float>(g8) / 255.0f, static_cast<float>(b8) / 255.0f,
                static_cast<float>(a8) / 255.0f};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

// Base64 of RFC 4648: standard alphabet, "=" padding, no line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);
// Strict decoding: any character outside the alphabet, a bad length or bad
// padding gives nullopt.
std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text);

// The shared random generator. One per game instance (the engine owns it),
// seeded from the clock unless a seed is given. Same seed, same draws, on
// every build of this code: the generator and the conversions are our own.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) { reseed(seed); }
    void reseed(std::uint64_t seed);

    // Uniform float in the closed range [lo, hi]; both ends can come up.
    float range(float lo, float hi);
    // Uniform integer in the half-open range [lo, hi); hi is never drawn.
    // When hi <= lo there is nothing to draw from and lo is returned.
    std::int32_t range(std::int32_t lo, std::int32_t hi);
    // Uniform point inside the unit sphere (by volume).
    Vec3 inside_unit_sphere();

    std::uint32_t next_u32();

private:
    std::uint64_t state_ = 0;
    std::uint64_t inc_ = 0;
};

}  // namespace ga
