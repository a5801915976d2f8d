/*
 * Forwards point conversions to the shared camera mapping with the view's fields unpacked, and
 * builds the matching view and projection matrices for the GPU.
 */
#include "engine/render_gl/camera_maths.hpp"

#include <cmath>

#include "engine/core/camera_projection.hpp"

namespace ga::gfx {
namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}  // namespace

Vec3 world_to_camera(const CameraView& camera, const Vec3& world) {
    return ga::world_to_camera(camera.position, camera.rotation, world);
}

Vec3 camera_to_world(const CameraView& camera, const Vec3& local) {
    return ga::camera_to_world(camera.position, camera.rotation, local);
}

Vec3 world_to_screen(const CameraView& camera, const Vec3& world, float width_px, float height_px) {
    return project_to_screen(camera.position, camera.rotation, camera.fov_y_deg, {width_px, height_px}, world);
}

Vec3 screen_to_world(const CameraView& camera, const Vec3& screen, float width_px, float height_px) {
    return unproject_from_screen(camera.position, camera.rotation, camera.fov_y_deg, {width_px, height_px}, screen);
}

// The conjugate equals the inverse only for a unit quaternion, so camera.rotation must be
// normalised.
Mat4 view_matrix(const CameraView& camera) {
    const Quat inv = conjugate(camera.rotation);
    // Rotation part R^-1, translation -R^-1 * position.
    return mat4_trs(rotate(inv, -camera.position), inv);
}

Mat4 projection_matrix(const CameraView& camera, float aspect) {
    // A 60 degree view gives f = 1 / tan(30°), about 1.732. The aspect must not be zero, and near
    // and far must differ.
    const float f = 1.0f / std::tan(camera.fov_y_deg * kDegToRad * 0.5f);
    const float n = camera.near;
    const float fa = camera.far;
    Mat4 p{};
    // Camera +z is forward, so clip w = +q.z: no axis flip, unlike the
    // right-handed GL convention.
    p.at(0, 0) = f / aspect;
    p.at(1, 1) = f;
    // After the divide by w = z, these two terms send near to -1 and far to +1: at z = n, clip z
    // comes to -n.
    p.at(2, 2) = (fa + n) / (fa - n);
    p.at(2, 3) = -2.0f * fa * n / (fa - n);
    p.at(3, 2) = 1.0f;
    return p;
}

}  // namespace ga::gfx
