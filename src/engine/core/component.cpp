#include "engine/core/engine.hpp"
#include "engine/core/scene_impl.hpp"
#include "platform/objects.hpp"

namespace ga {

ComponentHandle::ComponentHandle(Component* c) {
    if (!c) return;
    scene_ = &c->scene();
    slot_ = c->slot_;
    generation_ = c->generation_;
}

Component* ComponentHandle::get() const {
    if (!scene_) return nullptr;
    return static_cast<const SceneImpl*>(scene_)->component_in_slot(slot_, generation_);
}

Component::~Component() = default;

Scene& Component::scene() const { return object_->scene(); }

Services& Component::services() const { return object_->scene().services(); }

std::string_view Component::type_name() const { return type_ ? std::string_view(type_->name) : std::string_view{}; }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    static_cast<SceneImpl&>(scene()).on_component_enabled_changed(*this);
}

void Component::start_sequence(Sequence&& sequence) {
    // Like a switched-off object's sequences, one started on an inactive
    // object would never be stopped by a switch-off: it does not start.
    if (!object_->active_in_hierarchy() || removed_) return;
    static_cast<SceneImpl&>(scene()).sequences().start(*this, std::move(sequence));
}

}  // namespace ga
