// An object's world position, rotation and scale from one walk up its
// parents, for engine code that needs all three (colliders every physics
// step). Bit for bit what Object::position(), rotation() and lossy_scale()
// give: the same operations in the same order.
#pragma once

#include "platform/maths.hpp"
#include "platform/objects.hpp"

namespace ga {

struct WorldPlacement {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
};

WorldPlacement world_placement(const Object& o);

}  // namespace ga
