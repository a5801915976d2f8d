#include "engine/render_gl/camera_maths.hpp"

#include <cmath>

namespace ga::gfx {
namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Pixels per unit of q.x / q.z (and q.y / q.z) on screen.
float focal_px(const CameraView& camera, float height_px) {
    return (height_px * 0.5f) / std::tan(camera.fov_y_deg * kDegToRad * 0.5f);
}

}  // namespace

Vec3 world_to_camera(const CameraView& camera, const Vec3& world) {
    return rotate(conjugate(camera.rotation), world - camera.position);
}

Vec3 camera_to_world(const CameraView& camera, const Vec3& local) {
    return rotate(camera.rotation, local) + camera.position;
}

Vec3 world_to_screen(const CameraView& camera, const Vec3& world, float width_px, float height_px) {
    const Vec3 q = world_to_camera(camera, world);
    const float f = focal_px(camera, height_px);
    return {width_px * 0.5f + (q.x / q.z) * f, height_px * 0.5f + (q.y / q.z) * f, q.z};
}

Vec3 screen_to_world(const CameraView& camera, const Vec3& screen, float width_px, float height_px) {
    const float f = focal_px(camera, height_px);
    const float depth = screen.z;
    const Vec3 q{(screen.x - width_px * 0.5f) * depth / f, (screen.y - height_px * 0.5f) * depth / f, depth};
    return camera_to_world(camera, q);
}

Mat4 view_matrix(const CameraView& camera) {
    const Quat inv = conjugate(camera.rotation);
    // Rotation part R^-1, translation -R^-1 * position.
    return mat4_trs(rotate(inv, -camera.position), inv);
}

Mat4 projection_matrix(const CameraView& camera, float aspect) {
    const float f = 1.0f / std::tan(camera.fov_y_deg * kDegToRad * 0.5f);
    const float n = camera.near;
    const float fa = camera.far;
    Mat4 p{};
    // Camera +z is forward, so clip w = +q.z: no axis flip, unlike the
    // right-handed GL convention.
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    p.at(2, 2) = (fa + n) / (fa - n);
    p.at(2, 3) = -2.0f * fa * n / (fa - n);
    p.at(3, 2) = 1.0f;
    return p;
}

}  // namespace ga::gfx
