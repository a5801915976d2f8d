// The engine's CollisionBackend over a physics::CollisionWorld. Every
// collision backend of the engine is this adapter: what differs between them
// is the CollisionWorld linked in (Bullet's here, ammo.js's in the web build).
#pragma once

#include <memory>

#include "engine/core/backends.hpp"

namespace ga {

std::unique_ptr<CollisionBackend> make_collision_world_backend();

}  // namespace ga
