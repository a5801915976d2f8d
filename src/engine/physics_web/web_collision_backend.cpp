/*
 * Forwards to make_collision_world_backend, adding no state or behaviour of its own.
 */
#include "engine/physics_web/web_collision_backend.hpp"

#include "engine/physics_bullet/world_backend.hpp"

namespace ga {

std::unique_ptr<CollisionBackend> make_web_collision_backend() { return make_collision_world_backend(); }

}  // namespace ga
