#include "platform/camera.hpp"

#include <cmath>

#include "platform/fields.hpp"
#include "platform/scenes.hpp"

namespace ga {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

Vec3 project_to_screen(const Vec3& cam_pos, const Quat& cam_rot, float fov_y_deg, Vec2 screen, const Vec3& world) {
    const Vec3 q = rotate(conjugate(cam_rot), world - cam_pos);
    const float f = (screen.y * 0.5f) / std::tan(fov_y_deg * kDegToRad * 0.5f);
    if (q.z == 0.0f) return {screen.x * 0.5f, screen.y * 0.5f, 0.0f};
    return {screen.x * 0.5f + q.x / q.z * f, screen.y * 0.5f + q.y / q.z * f, q.z};
}

Vec3 unproject_from_screen(const Vec3& cam_pos, const Quat& cam_rot, float fov_y_deg, Vec2 screen, const Vec3& s) {
    const float f = (screen.y * 0.5f) / std::tan(fov_y_deg * kDegToRad * 0.5f);
    const Vec3 q{(s.x - screen.x * 0.5f) / f * s.z, (s.y - screen.y * 0.5f) / f * s.z, s.z};
    return rotate(cam_rot, q) + cam_pos;
}

Vec3 Camera::world_to_screen(const Vec3& world) const {
    const Object& o = object();
    return project_to_screen(o.position(), o.rotation(), fieldOfView, services().screen_size(), world);
}

Vec3 Camera::screen_to_world(const Vec3& screen) const {
    const Object& o = object();
    return unproject_from_screen(o.position(), o.rotation(), fieldOfView, services().screen_size(), screen);
}

void Camera::visit_fields(FieldVisitor& v) {
    v("fieldOfView", fieldOfView);
    v("nearClip", nearClip);
    v("farClip", farClip);
    v("main", main);
    v("background", background);
}

namespace {
// Depth first, parents before children, in creation order; skips switched-off branches.
Camera* first_main_camera(const Object& o) {
    if (!o.active_in_hierarchy()) return nullptr;
    for (Component* c : o.components()) {
        if (c->type_id() == type_id_of<Camera>()) {
            auto* cam = static_cast<Camera*>(c);
            if (cam->main && cam->enabled()) return cam;
        }
    }
    for (const Object* child : o.children())
        if (Camera* cam = first_main_camera(*child)) return cam;
    return nullptr;
}
}  // namespace

Camera* main_camera(const Scene& scene) {
    // Few cameras exist, and the match asks every physics step: a walk
    // that allocates nothing.
    for (const Object* root : scene.roots())
        if (Camera* cam = first_main_camera(*root)) return cam;
    return nullptr;
}

}  // namespace ga
