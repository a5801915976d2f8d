// The engine's objects: the platform's Object plus what only the scene that
// owns it may do (place it in the hierarchy, keep its component list, name
// a copy). Every Object of a scene is one of these.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/objects.hpp"

namespace ga {

class ObjectImpl final : public Object {
public:
    // The last child of `parent` (null: appended to `roots`), active in the
    // hierarchy when it and its parent are; no steps run.
    ObjectImpl(Scene& scene, std::string name, std::uint32_t creation_index, Object* parent, bool active,
               std::vector<Object*>& roots)
        : Object(scene, std::move(name), creation_index) {
        active_self_ = active;
        parent_ = parent;
        (parent ? of(*parent).children_ : roots).push_back(this);
        active_in_hierarchy_ = active && (parent ? parent->active_in_hierarchy() : true);
    }

    static ObjectImpl& of(Object& o) { return static_cast<ObjectImpl&>(o); }

    void add_component(Component& c) { components_.push_back(&c); }
    void drop_component(Component& c) { std::erase(components_, &c); }
    void rename(std::string name) { name_ = std::move(name); }
    void place(const Vec3& local_position, const Quat& local_rotation) {
        local_position_ = local_position;
        local_rotation_ = local_rotation;
    }
};

}  // namespace ga
