#include "platform/camera.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/camera_projection.hpp"
#include "platform/fields.hpp"
#include "platform/scenes.hpp"

namespace ga {

namespace {
constexpr float kDegToRad = 3.14159265358979323846f / 180.0f;
}

LensFit fit_lens(float fov_y_deg, float fit_aspect, float max_fov_deg, float fit_distance, float aspect) {
    if (fit_aspect <= 0.0f || aspect <= 0.0f || aspect >= fit_aspect) return {fov_y_deg, 0.0f};
    // Half-widths as tangents: the view across is aspect * tan(fov_y / 2).
    const float wanted = std::tan(fov_y_deg * kDegToRad * 0.5f) * fit_aspect / aspect;
    // A limit below the camera's own field of view only moves the eye.
    const float limit = std::tan(std::max(max_fov_deg, fov_y_deg) * kDegToRad * 0.5f);
    if (wanted <= limit) return {2.0f * std::atan(wanted) / kDegToRad, 0.0f};
    // At the limit the view is limit / wanted as wide as it should be at
    // fit_distance; that width is reached wanted / limit times as far away.
    return {std::max(max_fov_deg, fov_y_deg), std::max(fit_distance, 0.0f) * (wanted / limit - 1.0f)};
}

CameraLens Camera::lens(Vec2 screen) const {
    const Object& o = object();
    const Quat rotation = o.rotation();
    const float aspect = screen.y > 0.0f ? screen.x / screen.y : 0.0f;
    const LensFit fit = fit_lens(fieldOfView, fitAspect, maxFieldOfView, fitDistance, aspect);
    Vec3 position = o.position();
    if (fit.pull_back > 0.0f) position = position - rotate(rotation, Vec3{0.0f, 0.0f, 1.0f}) * fit.pull_back;
    return {position, rotation, fit.fov_y_deg};
}

CameraLens Camera::lens() const { return lens(services().screen_size()); }

Vec3 Camera::world_to_screen(const Vec3& world) const {
    const Vec2 screen = services().screen_size();
    const CameraLens l = lens(screen);
    return project_to_screen(l.position, l.rotation, l.fov_y_deg, screen, world);
}

Vec3 Camera::screen_to_world(const Vec3& screen) const {
    const Vec2 size = services().screen_size();
    const CameraLens l = lens(size);
    return unproject_from_screen(l.position, l.rotation, l.fov_y_deg, size, screen);
}

void Camera::visit_fields(FieldVisitor& v) {
    v("fieldOfView", fieldOfView);
    v("nearClip", nearClip);
    v("farClip", farClip);
    v("main", main);
    v("background", background);
    v("fitAspect", fitAspect);
    v("maxFieldOfView", maxFieldOfView);
    v("fitDistance", fitDistance);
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
