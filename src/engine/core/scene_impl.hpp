// The engine's scene: owns its objects and components and runs their
// lifecycle (creation, enable, start, removal), the step lists and the
// sequence runner; it owns the scene's collision and navigation worlds,
// whose bookkeeping lives beside the components that use them
// (physics_components.hpp, nav_components.hpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/backends.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/nav_components.hpp"
#include "engine/core/physics_components.hpp"
#include "engine/core/sequence_runner.hpp"
#include "platform/scenes.hpp"

namespace ga {

class Engine;
class Animator;
class ObjectImpl;
class AudioSourceImpl;
struct SceneDef;

class SceneImpl final : public Scene {
public:
    // Whether the scene gets collision and navigation worlds from the
    // engine's backends. A scene that is only built, never activated (the
    // asset check), needs neither.
    enum class Worlds { made, none };
    SceneImpl(Engine& engine, std::string name, int build_index, Worlds worlds = Worlds::made);
    ~SceneImpl() override;

    // Scene
    const std::string& name() const override { return name_; }
    int build_index() const override { return build_index_; }
    Services& services() const override;
    Object* find(std::string_view path) const override;
    std::span<Object* const> roots() const override { return roots_; }
    Component* find_component_of(TypeId type) const override;
    Object& instantiate(const Template& t, const Vec3& position, const Quat& rotation) override;
    Vec3 template_position(const Template& t) const override;
    Quat template_rotation(const Template& t) const override;
    Object& create_object(std::string_view name, Object* parent = nullptr) override;

    Engine& engine() const { return engine_; }

    // ---- building (used by the loader) ----
    Object& new_object(std::string name, Object* parent, bool active);
    Component& new_component(Object& o, const ComponentType& type);
    // Runs creation and enable steps for everything built since the last
    // call, in creation order, and queues start-ups.
    void activate_built(std::size_t first_object);
    void activate_built_component(Component& c) { activate_component(c); }
    std::vector<Object*>& mutable_roots() { return roots_; }
    std::size_t object_count() const { return objects_.size(); }
    std::uint32_t next_copy_number() { return ++copies_made_; }
    // Lets the active-flag logic run steps (off while a file is being built).
    void set_building(bool b) { building_ = b; }
    bool building() const { return building_; }

    // ---- lifecycle hooks (from Object / Component) ----
    void on_hierarchy_active_changed(Object& o, bool active);
    void on_component_enabled_changed(Component& c);
    void remove_component_later(Component& c, float delay);
    Component* component_in_slot(std::uint32_t slot, std::uint32_t generation) const;

    // ---- frame phases ----
    void run_pending_starts();
    void run_physics_step();
    void run_frame_steps();
    void run_sequences() { sequences_.resume_due(); }
    void run_crowd(float dt);
    void run_animators(float time);
    void run_after_frame_steps();
    void run_removals();
    void sync_audio();

    SequenceRunner& sequences() { return sequences_; }
    CollisionBackend* collision() { return collision_.get(); }
    NavBackend* nav() { return nav_.get(); }

    // The scene's side of its worlds, kept by the engine's colliders and agents.
    SceneColliders& colliders() { return colliders_; }
    SceneCrowd& crowd() { return crowd_; }
    // Sources that have a device source, synced once a frame.
    void register_audio_source(AudioSourceImpl& s);
    void unregister_audio_source(AudioSourceImpl& s);

    // Whether the component's type takes part in a step (StepMask bits).
    static bool takes_step(const Component& c, std::uint32_t step);

private:
    void activate_component(Component& c);
    void deactivate_component(Component& c);
    void update_runnable(Component& c);
    void run_list(std::vector<Component*>& list, void (Component::*step)());
    void destroy_component(Component& c);

    Engine& engine_;
    std::string name_;
    int build_index_;
    bool building_ = false;

    std::vector<std::unique_ptr<ObjectImpl>> objects_;
    std::vector<Object*> roots_;

    struct Slot {
        std::unique_ptr<Component> component;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_slots_;

    std::vector<Component*> physics_list_;
    std::vector<Component*> frame_list_;
    std::vector<Component*> after_list_;
    bool lists_dirty_ = false;
    std::unordered_map<TypeId, std::vector<Component*>> by_type_;
    // find_component_of's recent answers, valid while components_epoch_ is
    // unchanged (it moves on whenever a component is added or removed).
    struct FoundType {
        TypeId type = nullptr;
        std::uint64_t epoch = 0;
        Component* found = nullptr;
    };
    mutable std::array<FoundType, 8> found_types_{};
    std::uint64_t components_epoch_ = 1;
    std::vector<Component*> pending_starts_;

    struct Removal {
        ComponentHandle handle;
        double at;
    };
    std::vector<Removal> removals_;

    SequenceRunner sequences_;
    std::unique_ptr<CollisionBackend> collision_;
    std::unique_ptr<NavBackend> nav_;
    SceneColliders colliders_;
    SceneCrowd crowd_;
    std::vector<Animator*> animators_;
    std::vector<AudioSourceImpl*> audio_sources_;

    std::uint32_t objects_made_ = 0;
    std::uint32_t copies_made_ = 0;
};

}  // namespace ga
