// Colliders and rigid bodies, kept in the scene's collision world.
#include "engine/core/physics_components.hpp"

#include <algorithm>

#include "engine/core/scene_impl.hpp"
#include "engine/core/world_placement.hpp"
#include "platform/fields.hpp"

namespace ga {

namespace {

// Copies the measures of every shape kind, whichever one `kind` selects.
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

Pose pose_of(const Object& o) {
    const WorldPlacement p = world_placement(o);
    return Pose{p.position, p.rotation, p.scale};
}

}  // namespace

void Collider::visit_fields(FieldVisitor& v) {
    v("shape", shape);
    v("center", center, FieldLimit::position);
    v("size", size, FieldLimit::size);
    v("radius", radius, FieldLimit::non_negative);
    v("height", height, FieldLimit::size);
    v("direction", direction);
    v("isTrigger", isTrigger);
    v("isStatic", isStatic);
}

// The body is made once, on the first enable with a collision world, and then kept while the
// collider is switched off. Shape, trigger and static flags are handed over only at that point; a
// later enable sends just the pose.
void ColliderImpl::on_enable() {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    if (CollisionBackend* world = scene.collision()) {
        if (body_ < 0) {
            body_ = world->add(shape_of(*this), pose_of(object()), isTrigger, isStatic);
        } else {
            // The object may have moved while step() was skipping this collider, so the pose is
            // brought up to date before the body can touch anything.
            world->set_pose(body_, pose_of(object()));
            world->set_enabled(body_, true);
        }
    }
    // Comes after the body is made, because the list files the collider under its body id.
    scene.colliders().enabled(*this);
}

void ColliderImpl::on_disable() {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    if (CollisionBackend* world = scene.collision(); world && body_ >= 0) world->set_enabled(body_, false);
    scene.colliders().disabled(*this);
}

// body_ keeps its value after the removal, since destroyed() needs it to clear the table slot.
ColliderImpl::~ColliderImpl() {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    if (CollisionBackend* world = scene.collision(); world && body_ >= 0) world->remove(body_);
    scene.colliders().destroyed(*this);
}

void SceneColliders::enabled(ColliderImpl& c) {
    c.in_world_ = true;
    if (!c.listed_) {
        c.listed_ = true;
        colliders_.push_back(&c);
    }
    // Without a body the collider is still listed in all(), but no contact can be traced back to
    // it.
    if (c.body_ < 0) return;
    const auto index = static_cast<std::size_t>(c.body_);
    // The table is indexed by body id and grows to fit: body 7 in a table of 3 makes it 8 long,
    // with null in the gaps.
    if (body_to_collider_.size() <= index) body_to_collider_.resize(index + 1, nullptr);
    body_to_collider_[index] = &c;
}

void SceneColliders::destroyed(ColliderImpl& c) {
    if (c.listed_) std::erase(colliders_, &c);
    // Emptying the slot keeps by_body() from returning a destroyed collider.
    if (c.body_ >= 0 && static_cast<std::size_t>(c.body_) < body_to_collider_.size())
        body_to_collider_[static_cast<std::size_t>(c.body_)] = nullptr;
    c.listed_ = false;
    c.in_world_ = false;
}

// Null for a negative id, one past the table, or a slot with no collider.
ColliderImpl* SceneColliders::by_body(std::int64_t body) const {
    return body >= 0 && static_cast<std::size_t>(body) < body_to_collider_.size()
               ? body_to_collider_[static_cast<std::size_t>(body)]
               : nullptr;
}

void SceneColliders::step(CollisionBackend& world) {
    // Colliders follow their objects. A switched-off one is out of the
    // world and is given its pose again when it comes back (on_enable).
    for (ColliderImpl* c : colliders_) {
        // Static colliders keep the pose they got when last enabled, even if their object moves.
        if (c->body_ < 0 || c->isStatic || !c->in_world_) continue;
        world.set_pose(c->body_, pose_of(c->object()));
    }
    entries_.clear();
    world.detect_entries(entries_);
    for (const CollisionBackend::Entry& e : entries_) {
        ColliderImpl* trigger = by_body(e.trigger);
        ColliderImpl* other = by_body(e.other);
        // A handler run earlier in this loop may have led to a collider's destruction, which
        // leaves its slot null.
        if (!trigger || !other) continue;
        Object& to = trigger->object();
        // An earlier contact handler of this step may have switched it off.
        if (!to.active_in_hierarchy() || !other->object().active_in_hierarchy()) continue;
        const auto components = to.components();
        // Handlers may add components to this object, so the loop runs over a copy; ones added
        // meanwhile miss this contact.
        trigger_targets_.assign(components.begin(), components.end());
        for (Component* c : trigger_targets_) {
            // Checked again for each component, as the handler before it may have switched off the
            // component or the whole object.
            if (SceneImpl::takes_step(*c, kStepTrigger) && c->runnable() && to.active_in_hierarchy())
                c->on_trigger_enter(*other);
        }
    }
}

Vec3 RigidBody::position() const { return object().position(); }

void RigidBody::visit_fields(FieldVisitor& v) {
    // Visitors are given a field that lives in the component, while position() is computed, so a
    // member holds the value and is refreshed at each visit.
    dumped_position_ = position();
    v("position", dumped_position_);
}

}  // namespace ga
