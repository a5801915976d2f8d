// The component types a game instance knows, by name: how to make one and
// which steps it takes part in. Scene files name components by these names.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/objects.hpp"
#include "platform/physics.hpp"

namespace ga {

struct ComponentType {
    std::string name;
    TypeId id = nullptr;
    std::uint32_t steps = 0;  // StepMask bits
    std::function<std::unique_ptr<Component>()> make;
};

// A type takes part in a step when it (or a base between it and Component)
// declares that step function itself.
template <class T>
constexpr std::uint32_t steps_of() {
    std::uint32_t m = 0;
    if constexpr (!std::is_same_v<decltype(&T::on_physics_step), void (Component::*)()>) m |= kStepPhysics;
    if constexpr (!std::is_same_v<decltype(&T::on_frame), void (Component::*)()>) m |= kStepFrame;
    if constexpr (!std::is_same_v<decltype(&T::on_after_frame), void (Component::*)()>) m |= kStepAfterFrame;
    if constexpr (!std::is_same_v<decltype(&T::on_trigger_enter), void (Component::*)(Collider&)>) m |= kStepTrigger;
    return m;
}

class ComponentRegistry {
public:
    template <class T>
    void add(std::string_view name = T::kTypeName) {
        add<T>(name, [] { return std::make_unique<T>(); });
    }
    // A platform type the engine implements: scene files, dumps and
    // get_component<Interface>() know it as Interface; what gets made (and
    // which steps it takes) is Impl.
    template <class Interface, class Impl>
    void add_impl(std::string_view name = Interface::kTypeName) {
        static_assert(std::is_base_of_v<Interface, Impl>);
        add_made<Interface, Impl>(name, [] { return std::make_unique<Impl>(); });
    }
    // With a maker of its own, e.g. one that hands each new component a
    // test's recorder.
    template <class T>
    void add(std::string_view name, std::function<std::unique_ptr<Component>()> make) {
        add_made<T, T>(name, std::move(make));
    }

    const ComponentType* find(std::string_view name) const {
        auto it = by_name_.find(name);
        return it == by_name_.end() ? nullptr : it->second.get();
    }
    const ComponentType* find(TypeId id) const {
        auto it = by_id_.find(id);
        return it == by_id_.end() ? nullptr : it->second;
    }

private:
    template <class Interface, class Impl>
    void add_made(std::string_view name, std::function<std::unique_ptr<Component>()> make) {
        auto type = std::make_unique<ComponentType>();
        type->name = std::string(name);
        type->id = type_id_of<Interface>();
        type->steps = steps_of<Impl>();
        type->make = std::move(make);
        by_id_[type->id] = type.get();
        by_name_[type->name] = std::move(type);
    }

    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> by_name_;
    std::map<TypeId, const ComponentType*> by_id_;
};

// The engine's own component types (colliders, agents, renderers, UI, audio...).
void register_engine_components(ComponentRegistry& registry);

}  // namespace ga
