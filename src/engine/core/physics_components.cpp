// Colliders and rigid bodies, kept in the scene's collision world.
#include "engine/core/scene_impl.hpp"
#include "engine/core/world_placement.hpp"
#include "platform/fields.hpp"
#include "platform/physics.hpp"

namespace ga {

namespace {

ColliderShape shape_of(const Collider& c) {
    ColliderShape s;
    s.kind = c.shape;
    s.center = c.center;
    s.size = c.size;
    s.radius = c.radius;
    s.height = c.height;
    s.direction = c.direction;
    return s;
}

}  // namespace

void Collider::visit_fields(FieldVisitor& v) {
    v("shape", shape);
    v("center", center);
    v("size", size);
    v("radius", radius);
    v("height", height);
    v("direction", direction);
    v("isTrigger", isTrigger);
    v("isStatic", isStatic);
}

void Collider::on_enable() {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    CollisionBackend* world = scene.collision();
    if (!world) {
        scene.register_collider(*this, -1);
        return;
    }
    const WorldPlacement p = world_placement(object());
    const Pose pose{p.position, p.rotation, p.scale};
    if (body < 0) {
        body = world->add(shape_of(*this), pose, isTrigger, isStatic);
    } else {
        world->set_pose(body, pose);
        world->set_enabled(body, true);
    }
    scene.register_collider(*this, body);
}

void Collider::on_disable() {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    if (CollisionBackend* world = scene.collision(); world && body >= 0) world->set_enabled(body, false);
}

Collider::~Collider() {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    if (CollisionBackend* world = scene.collision(); world && body >= 0) world->remove(body);
    scene.unregister_collider(*this);
}

Vec3 RigidBody::position() const { return object().position(); }

void RigidBody::visit_fields(FieldVisitor& v) {
    dumped_position_ = position();
    v("position", dumped_position_);
}

}  // namespace ga
