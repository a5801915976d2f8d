// The engine's colliders and a scene's side of its collision world: which
// body belongs to which collider, colliders following their objects, and
// the trigger contacts handed to the trigger's components.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/backends.hpp"
#include "platform/physics.hpp"

namespace ga {

class SceneColliders;

// The platform's Collider plus its body in the world. The registry makes
// this type wherever a scene or game code asks for a Collider.
class ColliderImpl final : public Collider {
public:
    void on_enable() override;
    void on_disable() override;
    ~ColliderImpl() override;

    // The backend's body; -1 while the collider has none (no world, or not
    // enabled yet).
    std::int64_t body() const { return body_; }

private:
    friend class SceneColliders;
    std::int64_t body_ = -1;
    bool in_world_ = false;  // enabled: its body follows its object and touches
    bool listed_ = false;    // in its scene's list of colliders
};

class SceneColliders {
public:
    // A collider enabled for the first time joins the list (once); one
    // given a body is found by that body from now on.
    void enabled(ColliderImpl& c);
    void disabled(ColliderImpl& c) { c.in_world_ = false; }
    void destroyed(ColliderImpl& c);

    // Every collider ever enabled and not yet destroyed, in the order they
    // were first enabled (the navigation bake gathers geometry from them).
    const std::vector<ColliderImpl*>& all() const { return colliders_; }

    // The collision half of a physics step, after the components' physics
    // steps: colliders follow their objects, then each trigger contact that
    // began reaches the trigger object's components (on_trigger_enter).
    void step(CollisionBackend& world);

private:
    ColliderImpl* by_body(std::int64_t body) const;

    std::vector<ColliderImpl*> colliders_;
    std::vector<ColliderImpl*> body_to_collider_;   // by backend body id
    std::vector<CollisionBackend::Entry> entries_;  // reused per step
    std::vector<Component*> trigger_targets_;       // reused per contact
};

}  // namespace ga
