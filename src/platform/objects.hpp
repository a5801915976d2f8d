// Scene objects and components: the hierarchy, active flags, tags,
// transforms, and the components that give objects behaviour.
//
// Lifetimes: a scene owns its objects, an object owns its components and
// children. Objects are never destroyed while their scene lives, so plain
// `Object*` between objects of one scene are safe. Components can be removed
// (an audio source after its clip has played), so a reference to a component
// is a `Handle<T>`, which reads as null once its component is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/checks.hpp"
#include "platform/maths.hpp"

namespace ga {

class Object;
class Component;
class Scene;
class Collider;
class FieldVisitor;
class Services;
class Sequence;

// Identity of a component's C++ type, without RTTI: one address per type.
using TypeId = const void*;
template <class T>
struct TypeTag {
    static constexpr char tag = 0;
};
template <class T>
constexpr TypeId type_id_of() {
    return &TypeTag<T>::tag;
}

// Assets that outlive scenes; owned by the engine's asset library.
struct Template;   // a prototype object tree, copied by Scene::instantiate
struct Sprite;     // a picture for UI images (platform/ui.hpp)
struct AudioClip;  // a sound (platform/audio.hpp)

// Steps a component type takes part in; computed when the type is registered.
enum StepMask : std::uint32_t {
    kStepPhysics = 1u << 0,
    kStepFrame = 1u << 1,
    kStepAfterFrame = 1u << 2,
    kStepTrigger = 1u << 3,
};

// A checked reference to a component that may be removed. Reads as null
// when the component is gone or when the handle was never set.
class ComponentHandle {
public:
    ComponentHandle() = default;
    explicit ComponentHandle(Component* c);
    Component* get() const;
    explicit operator bool() const { return get() != nullptr; }
    bool is_set() const { return scene_ != nullptr; }
    void reset() { *this = ComponentHandle{}; }
    friend bool operator==(const ComponentHandle& a, const ComponentHandle& b) {
        return a.scene_ == b.scene_ && a.slot_ == b.slot_ && a.generation_ == b.generation_;
    }

private:
    const Scene* scene_ = nullptr;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

template <class T>
class Handle : public ComponentHandle {
public:
    Handle() = default;
    Handle(T* c) : ComponentHandle(c) {}  // NOLINT(google-explicit-constructor): handles stand in for pointers
    T* get() const { return static_cast<T*>(ComponentHandle::get()); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
};

// An array shared by reference between components: copies of a SharedArray
// see the same elements, so a reader sees the owner's writes. A default one
// is "not set" (null).
template <class T>
class SharedArray {
public:
    SharedArray() = default;
    static SharedArray make(std::size_t n, const T& value = T{}) {
        SharedArray a;
        a.data_ = std::make_shared<std::vector<T>>(n, value);
        return a;
    }
    static SharedArray from(std::vector<T> values) {
        SharedArray a;
        a.data_ = std::make_shared<std::vector<T>>(std::move(values));
        return a;
    }
    bool is_set() const { return data_ != nullptr; }
    std::size_t size() const { return data_ ? data_->size() : 0; }
    // [Limit: i < size()] checked builds stop at an index past the end, or
    // at any index into an array that is not set.
    T& operator[](std::size_t i) const {
        GA_CHECK(i < size(), "index " + std::to_string(i) + " into a shared array of " + std::to_string(size()) +
                                 (data_ ? "" : " (not set)"));
        return (*data_)[i];
    }
    std::vector<T>& vec() const { return *data_; }
    bool same_as(const SharedArray& o) const { return data_ == o.data_; }

private:
    std::shared_ptr<std::vector<T>> data_;
};

// What the engine keeps in every component: where it lives and where it is
// in its lifecycle. Game code reads it through Component's accessors; only
// the engine can reach it otherwise (EngineKey is a type the engine alone
// defines).
struct ComponentState {
    Object* object = nullptr;
    TypeId type_id = nullptr;
    const struct ComponentType* type = nullptr;
    std::uint32_t slot = 0;
    std::uint32_t generation = 0;
    bool enabled = true;
    bool created = false;
    bool started = false;
    bool start_pending = false;
    bool live_enabled = false;  // on_enable has run without a matching on_disable
    bool runnable = false;
    bool removed = false;
};
class EngineKey;

// Base of every component. The engine calls the step functions at fixed
// moments of its frame loop (see platform/frame.hpp for the order); a type
// only takes part in the steps it overrides.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component();

    Object& object() const { return *state_.object; }
    Scene& scene() const;
    Services& services() const;

    // The registered type name, as used in scene files and dumps.
    std::string_view type_name() const;
    TypeId type_id() const { return state_.type_id; }

    // Behaviours can be switched off on their own, without their object
    // (an animator, a button). A disabled component takes no steps.
    bool enabled() const { return state_.enabled; }
    void set_enabled(bool on);

    // Steps, in the order a component meets them.
    virtual void on_create() {}                            // once, when its object is first active
    virtual void on_enable() {}                            // whenever it becomes active and enabled
    virtual void on_start() {}                             // once, before its first frame
    virtual void on_physics_step() {}                      // every fixed physics step (0.02 s)
    virtual void on_frame() {}                             // every frame
    virtual void on_after_frame() {}                       // every frame, after all per-frame work
    virtual void on_trigger_enter(Collider& /*other*/) {}  // on a trigger volume of its object
    virtual void on_disable() {}                           // when it stops being active and enabled

    // Every field by its own name, for scene loading and dumps.
    virtual void visit_fields(FieldVisitor& /*v*/) {}

    // Starts a sequence owned by this component: its first step runs now,
    // inside this call. It ends for good when this component's object stops
    // being active in the hierarchy, or when the scene is left.
    void start_sequence(Sequence&& sequence);

    // Set by the engine; true while the component takes steps.
    bool runnable() const { return state_.runnable; }

    // The engine's bookkeeping (see ComponentState).
    ComponentState& engine_state(const EngineKey& /*engine*/) { return state_; }
    const ComponentState& engine_state(const EngineKey& /*engine*/) const { return state_; }

private:
    ComponentState state_;
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const std::string& name() const { return name_; }
    // "root/child/grandchild" from the scene root.
    std::string path() const;
    Scene& scene() const { return *scene_; }

    const std::string& tag() const { return tag_; }
    void set_tag(std::string_view tag) { tag_.assign(tag); }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    void set_active(bool active);

    Object* parent() const { return parent_; }
    Object& root();
    std::size_t child_count() const { return children_.size(); }
    Object* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    std::span<Object* const> children() const { return children_; }
    Object* find_child(std::string_view name) const;  // direct children only
    // True when this object is `ancestor` or lies anywhere under it.
    bool is_self_or_descendant_of(const Object& ancestor) const;
    // Makes this object the last child of `new_parent` (null: a scene root),
    // keeping its world position, rotation and (as far as possible) scale.
    void set_parent_keep_world(Object* new_parent);

    // World placement.
    Vec3 position() const;
    void set_position(const Vec3& world);
    Quat rotation() const;
    void set_rotation(const Quat& world);
    void look_at(const Vec3& point, const Vec3& up = kWorldUp);
    // Local placement, relative to the parent.
    const Vec3& local_position() const { return local_position_; }
    void set_local_position(const Vec3& p);
    const Quat& local_rotation() const { return local_rotation_; }
    void set_local_rotation(const Quat& q);
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_scale(const Vec3& s);
    Vec3 lossy_scale() const;  // product of local scales up the chain
    // Local point to world point, through every parent.
    Vec3 transform_point(const Vec3& local) const;
    Vec3 inverse_transform_point(const Vec3& world) const;

    std::span<Component* const> components() const { return components_; }
    template <class T>
    T* get_component() const {
        for (Component* c : components_)
            if (c->type_id() == type_id_of<T>()) return static_cast<T*>(c);
        return nullptr;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (Component* c : components_)
            if (c->type_id() == type_id_of<T>()) out.push_back(static_cast<T*>(c));
        return out;
    }
    // Adds a component of a registered type; it runs its creation and
    // enable steps at once when the object is active.
    template <class T>
    T& add_component() {
        return static_cast<T&>(add_component_of(type_id_of<T>()));
    }
    template <class T>
    T& get_or_add_component() {
        if (T* c = get_component<T>()) return *c;
        return add_component<T>();
    }
    Component& add_component_of(TypeId type);
    // Removes the component `delay` seconds of frame time from now (0: at the
    // end of this frame).
    void remove_component(Component& c, float delay_seconds = 0.0f);

    std::uint32_t creation_index() const { return creation_index_; }

protected:
    // Only the engine makes objects (Scene::create_object, instantiate, scene
    // data); its own kind of object builds the hierarchy through these.
    Object(Scene& scene, std::string name, std::uint32_t creation_index);

    Scene* scene_;
    std::string name_;
    std::string tag_;
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<Component*> components_;
    Vec3 local_position_{};
    Quat local_rotation_{};
    Vec3 local_scale_{1.0f, 1.0f, 1.0f};
    std::uint32_t creation_index_;
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;

private:
    void refresh_active_in_hierarchy(bool parent_active);
};

}  // namespace ga
