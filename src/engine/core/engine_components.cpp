/*
 * Registers the engine's component types, from colliders to audio sources, with whichever registry
 * the caller passes in, holding no state of its own.
 */
#include "engine/core/audio_source_impl.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/nav_components.hpp"
#include "engine/core/physics_components.hpp"
#include "platform/camera.hpp"
#include "platform/navigation.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/ui.hpp"

namespace ga {

void register_engine_components(ComponentRegistry& r) {
    // Collider, NavMeshAgent and AudioSource are each registered with a second, engine-side class;
    // the other types go in by themselves.
    r.add_impl<Collider, ColliderImpl>();
    r.add<RigidBody>();
    r.add<NavMeshArea>();
    r.add<NavMeshSurface>();
    r.add_impl<NavMeshAgent, NavMeshAgentImpl>();
    r.add<Camera>();
    r.add<Renderer>();
    r.add<ParticleEmitter>();
    r.add<Canvas>();
    r.add<UiRect>();
    r.add<Image>();
    r.add<UiParticleEmitter>();
    r.add<Button>();
    r.add<Animator>();
    r.add<Label>();
    r.add<WorldLabel>();
    r.add<InputField>();
    r.add_impl<AudioSource, AudioSourceImpl>();
}

}  // namespace ga
