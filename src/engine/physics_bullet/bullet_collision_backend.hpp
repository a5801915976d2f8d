// The engine's collision backend on Bullet: a thin adapter from the core's
// CollisionBackend to CollisionWorld.
#pragma once

#include <memory>

#include "engine/core/backends.hpp"

namespace ga {

std::unique_ptr<CollisionBackend> make_bullet_collision_backend();

}  // namespace ga
