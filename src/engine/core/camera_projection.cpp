/*
 * Both directions use one focal length in pixels, taken from the screen height alone, so the width
 * only moves the centre.
 */
#include "engine/core/camera_projection.hpp"

#include <cmath>

namespace ga {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;

// Pixels per unit of q.x / q.z (and q.y / q.z) on screen.
float focal_px(float fov_y_deg, float height_px) { return (height_px * 0.5f) / std::tan(fov_y_deg * kDegToRad * 0.5f); }
}  // namespace

Vec3 world_to_camera(const Vec3& cam_pos, const Quat& cam_rot, const Vec3& world) {
    // For a unit quaternion the conjugate is the inverse turn, so cam_rot must have length 1.
    return rotate(conjugate(cam_rot), world - cam_pos);
}

Vec3 camera_to_world(const Vec3& cam_pos, const Quat& cam_rot, const Vec3& local) {
    return rotate(cam_rot, local) + cam_pos;
}

Vec3 project_to_screen(const Vec3& cam_pos, const Quat& cam_rot, float fov_y_deg, Vec2 screen, const Vec3& world) {
    const Vec3 q = world_to_camera(cam_pos, cam_rot, world);
    const float f = focal_px(fov_y_deg, screen.y);
    if (q.z == 0.0f) return {screen.x * 0.5f, screen.y * 0.5f, 0.0f};
    // At 90 degrees and 1000 pixels high f is 500, so q = (1, 0, 2) lands 250 pixels right of
    // centre.
    return {screen.x * 0.5f + q.x / q.z * f, screen.y * 0.5f + q.y / q.z * f, q.z};
}

Vec3 unproject_from_screen(const Vec3& cam_pos, const Quat& cam_rot, float fov_y_deg, Vec2 screen, const Vec3& s) {
    const float f = focal_px(fov_y_deg, screen.y);
    // At depth 0 this gives the camera's own position.
    const Vec3 q{(s.x - screen.x * 0.5f) / f * s.z, (s.y - screen.y * 0.5f) / f * s.z, s.z};
    return camera_to_world(cam_pos, cam_rot, q);
}

}  // namespace ga
