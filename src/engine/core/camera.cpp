#include "platform/camera.hpp"

#include "engine/core/camera_projection.hpp"
#include "platform/fields.hpp"
#include "platform/scenes.hpp"

namespace ga {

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
