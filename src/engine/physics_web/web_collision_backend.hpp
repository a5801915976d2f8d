// The web build's collision backend: the same adapter as the native one,
// over the CollisionWorld whose narrow phase runs in ammo.js.
#pragma once

#include <memory>

#include "engine/core/backends.hpp"

namespace ga {

std::unique_ptr<CollisionBackend> make_web_collision_backend();

}  // namespace ga
