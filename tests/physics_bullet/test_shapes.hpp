// Short-hands for building colliders and poses in the collision tests.
#pragma once

#include "engine/physics_bullet/collision_world.hpp"

namespace ga::physics::test {

// Size holds full edge lengths, so the default reaches 0.5 from its centre.
inline Shape box(Vec3 size = {1, 1, 1}) {
    Shape s;
    s.kind = ShapeKind::box;
    s.size = size;
    return s;
}

inline Shape sphere(float radius) {
    Shape s;
    s.kind = ShapeKind::sphere;
    s.radius = radius;
    return s;
}

// Height runs tip to tip, caps included: capsule(0.3f, 2) centred at y = 1.45 reaches down to
// 0.45. Direction 0 lays the axis along x, 1 along y, 2 along z.
inline Shape capsule(float radius, float height, int direction = 1) {
    Shape s;
    s.kind = ShapeKind::capsule;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

// The apex points to the positive end of the axis, half the height from the origin.
inline Shape cone(float radius, float height, int direction = 1) {
    Shape s;
    s.kind = ShapeKind::cone;
    s.radius = radius;
    s.height = height;
    s.direction = direction;
    return s;
}

inline Shape offset(Shape s, Vec3 center) {
    s.center = center;
    return s;
}

inline Pose at(float x, float y, float z) {
    Pose p;
    p.position = {x, y, z};
    return p;
}

// Replaces the rotation and keeps the rest, so nesting with scaled() works in either order, but
// two rotations do not add up.
inline Pose rotated(Pose p, Vec3 euler_degrees) {
    p.rotation = from_euler_degrees(euler_degrees);
    return p;
}

inline Pose scaled(Pose p, Vec3 scale) {
    p.scale = scale;
    return p;
}

}  // namespace ga::physics::test
