/*
 * Stores transforms relative to the parent and works out world values on demand by walking up the
 * parent chain, so moving a parent moves its subtree with nothing to update. World setters go the
 * other way, turning a world value into a local one through the parent. The active state is cached
 * instead: a change of an object's own flag or of its parent is pushed down the subtree, and the
 * scene is told of each object that really switched.
 */
#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/scene_impl.hpp"
#include "platform/objects.hpp"

namespace ga {

Object::Object(Scene& scene, std::string name, std::uint32_t creation_index)
    : scene_(&scene), name_(std::move(name)), creation_index_(creation_index) {}

Object::~Object() = default;

std::string Object::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

void Object::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    refresh_active_in_hierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
}

// Stops where the result does not change, since the children depend on nothing else from above: an
// object switched off itself stays off when its parent comes on, and its subtree is not visited.
void Object::refresh_active_in_hierarchy(bool parent_active) {
    const bool now = parent_active && active_self_;
    if (now == active_in_hierarchy_) return;
    // Stored before the scene is told, so code run by that call sees the new state. The loop below
    // passes the member, not `now`, in case the call switched this object again.
    active_in_hierarchy_ = now;
    static_cast<SceneImpl*>(scene_)->on_hierarchy_active_changed(*this, now);
    // Children by index: a step above may have added or moved children.
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refresh_active_in_hierarchy(active_in_hierarchy_);
}

Object* Object::find_child(std::string_view name) const {
    for (Object* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

bool Object::is_self_or_descendant_of(const Object& ancestor) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void Object::set_parent_keep_world(Object* new_parent) {
    if (new_parent == parent_) return;
    if (new_parent && new_parent->is_self_or_descendant_of(*this)) return;  // would make a cycle
    // Read while the old parent is still linked; after the relink these would give values under
    // the new parent.
    const Vec3 world_pos = position();
    const Quat world_rot = rotation();
    const Vec3 world_scale = lossy_scale();

    auto& siblings = parent_ ? parent_->children_ : static_cast<SceneImpl*>(scene_)->mutable_roots();
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = new_parent;
    (parent_ ? parent_->children_ : static_cast<SceneImpl*>(scene_)->mutable_roots()).push_back(this);

    if (parent_) {
        local_position_ = parent_->inverse_transform_point(world_pos);
        // World rotation is parent times local, so the parent's inverse goes on the left. The
        // conjugate is that inverse only for unit rotations, hence the normalizing.
        local_rotation_ = normalized(conjugate(parent_->rotation()) * world_rot);
        const Vec3 ps = parent_->lossy_scale();
        // Per axis, world scale 6 under a parent scale of 2 gives local 3. A parent axis of zero
        // cannot be divided out, so the world value is kept as the local one.
        local_scale_ = {ps.x != 0.0f ? world_scale.x / ps.x : world_scale.x,
                        ps.y != 0.0f ? world_scale.y / ps.y : world_scale.y,
                        ps.z != 0.0f ? world_scale.z / ps.z : world_scale.z};
    } else {
        local_position_ = world_pos;
        local_rotation_ = world_rot;
        local_scale_ = world_scale;
    }
    refresh_active_in_hierarchy(parent_ ? parent_->active_in_hierarchy_ : true);
}

// Scale, then rotate, then translate, then the same in each parent up to the root.
Vec3 Object::transform_point(const Vec3& local) const {
    const Vec3 p = rotate(local_rotation_, scale(local_scale_, local)) + local_position_;
    return parent_ ? parent_->transform_point(p) : p;
}

// Undoes transform_point from the root down, each level in reverse order. An axis scaled to zero
// has no inverse and gives 0.
Vec3 Object::inverse_transform_point(const Vec3& world) const {
    const Vec3 in_parent = parent_ ? parent_->inverse_transform_point(world) : world;
    const Vec3 r = rotate(conjugate(local_rotation_), in_parent - local_position_);
    return {local_scale_.x != 0.0f ? r.x / local_scale_.x : 0.0f, local_scale_.y != 0.0f ? r.y / local_scale_.y : 0.0f,
            local_scale_.z != 0.0f ? r.z / local_scale_.z : 0.0f};
}

Vec3 Object::position() const { return parent_ ? parent_->transform_point(local_position_) : local_position_; }

// Under a parent with a zero scale axis the position read back can differ: world x 5 becomes local
// 0, which reads as the parent's own x.
void Object::set_position(const Vec3& world) {
    local_position_ = parent_ ? parent_->inverse_transform_point(world) : world;
}

Quat Object::rotation() const { return parent_ ? parent_->rotation() * local_rotation_ : local_rotation_; }

void Object::set_rotation(const Quat& world) {
    local_rotation_ = parent_ ? normalized(conjugate(parent_->rotation()) * world) : world;
}

void Object::look_at(const Vec3& point, const Vec3& up) {
    const Vec3 dir = point - position();
    // A point at the object's own position gives no direction, so the rotation stays.
    if (length_squared(dir) == 0.0f) return;
    set_rotation(look_rotation(dir, up));
}

void Object::set_local_position(const Vec3& p) { local_position_ = p; }
void Object::set_local_rotation(const Quat& q) { local_rotation_ = q; }
void Object::set_local_scale(const Vec3& s) { local_scale_ = s; }

Vec3 Object::lossy_scale() const { return parent_ ? scale(parent_->lossy_scale(), local_scale_) : local_scale_; }

Component& Object::add_component_of(TypeId type) {
    auto& scene = *static_cast<SceneImpl*>(scene_);
    const ComponentType* t = scene.engine().registry().find(type);
    // Adding an unregistered type is a programming error, not bad data.
    if (!t) std::abort();
    Component& c = scene.new_component(*this, *t);
    // In a scene that is still building, or on an inactive object, the component is made but not
    // activated here.
    if (!scene.building() && active_in_hierarchy_) scene.activate_built_component(c);
    return c;
}

void Object::remove_component(Component& c, float delay_seconds) {
    static_cast<SceneImpl*>(scene_)->remove_component_later(c, delay_seconds);
}

}  // namespace ga
