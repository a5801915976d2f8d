/*
 * Components reach their scene through the object that holds them, and handles find a component
 * again by scene, slot and generation instead of keeping its pointer.
 */
#include "engine/core/engine.hpp"
#include "engine/core/engine_key.hpp"
#include "engine/core/scene_impl.hpp"
#include "platform/objects.hpp"

namespace ga {

ComponentHandle::ComponentHandle(Component* c) {
    if (!c) return;
    scene_ = &c->scene();
    slot_ = state_of(*c).slot;
    generation_ = state_of(*c).generation;
}

Component* ComponentHandle::get() const {
    if (!scene_) return nullptr;
    // The generation goes along with the slot so that the scene can tell the component from a
    // later one in that slot.
    return static_cast<const SceneImpl*>(scene_)->component_in_slot(slot_, generation_);
}

Component::~Component() = default;

Scene& Component::scene() const { return state_.object->scene(); }

Services& Component::services() const { return state_.object->scene().services(); }

std::string_view Component::type_name() const {
    return state_.type ? std::string_view(state_.type->name) : std::string_view{};
}

void Component::set_enabled(bool on) {
    // Setting the same value again must not notify the scene; a real change is stored first, so
    // the scene sees the new state.
    if (state_.enabled == on) return;
    state_.enabled = on;
    static_cast<SceneImpl&>(scene()).on_component_enabled_changed(*this);
}

void Component::start_sequence(Sequence&& sequence) {
    // Like a switched-off object's sequences, one started on an inactive
    // object would never be stopped by a switch-off: it does not start.
    if (!state_.object->active_in_hierarchy() || state_.removed) return;
    static_cast<SceneImpl&>(scene()).sequences().start(*this, std::move(sequence));
}

}  // namespace ga
