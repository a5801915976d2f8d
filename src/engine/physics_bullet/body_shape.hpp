// Turns a collider description and its world pose into the Bullet shape and
// transform that the narrow phase works on. Internal to ga_physics_bullet.
#pragma once

#include "engine/physics_bullet/collision_world.hpp"

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <LinearMath/btTransform.h>

#include <memory>

namespace ga::physics::detail {

// The shape with `scale` already applied (rules in collision_world.hpp).
// Boxes and cones get a zero collision margin: Bullet's default margin rounds
// box edges off and inflates cones by 4 cm, and a trigger must fire exactly
// when the surfaces meet. Spheres and capsules are all margin by nature.
std::unique_ptr<btConvexShape> make_bullet_shape(const Shape& shape, const ga::Vec3& scale);

// World transform of the Bullet shape: the pose with the scaled and rotated
// `shape.center` folded in, so no compound shape is needed.
btTransform shape_transform(const Shape& shape, const Pose& pose);

}  // namespace ga::physics::detail
