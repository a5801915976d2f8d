/*
 * Turns an engine shape and its scale into a Bullet convex shape, and a pose into the transform
 * that places it. Scale is split between the two: make_bullet_shape bakes its magnitude into the
 * dimensions, while shape_transform applies it, sign included, to the centre offset only. A caller
 * needs both results, built from the same scale, for a body to match its pose.
 */
#include "engine/physics_bullet/body_shape.hpp"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btConeShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>

namespace ga::physics::detail {
namespace {

// Drops the sign, so a mirrored scale or a negative size still gives positive dimensions.
ga::Vec3 absolute(const ga::Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

// Out-of-range directions go to the nearest axis: -1 becomes 0 (x) and 5 becomes 2 (z).
int axis_of(const Shape& shape) { return std::clamp(shape.direction, 0, 2); }

// Largest scale of the two axes across `axis`: what a round cross-section grows by.
float across_scale(const ga::Vec3& scale, int axis) { return std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]); }

// Radius 0.5 and height 2 leave 1 between the centres. A height below the diameter gives 0, which
// makes the capsule a sphere.
std::unique_ptr<btConvexShape> make_capsule(float radius, float total_height, int axis) {
    // Bullet measures a capsule by the distance between its cap centres.
    const float between_caps = std::max(0.0f, total_height - 2.0f * radius);
    switch (axis) {
        case 0: return std::make_unique<btCapsuleShapeX>(radius, between_caps);
        case 2: return std::make_unique<btCapsuleShapeZ>(radius, between_caps);
        default: return std::make_unique<btCapsuleShape>(radius, between_caps);
    }
}

std::unique_ptr<btConvexShape> make_cone(float radius, float height, int axis) {
    std::unique_ptr<btConvexShape> cone;
    switch (axis) {
        case 0: cone = std::make_unique<btConeShapeX>(radius, height); break;
        case 2: cone = std::make_unique<btConeShapeZ>(radius, height); break;
        default: cone = std::make_unique<btConeShape>(radius, height); break;
    }
    // Bullet adds the margin around a cone, so zero keeps it at the requested size.
    cone->setMargin(0.0f);
    return cone;
}

}  // namespace

std::unique_ptr<btConvexShape> make_bullet_shape(const Shape& shape, const ga::Vec3& scale) {
    const ga::Vec3 s = absolute(scale);
    const float radius = std::fabs(shape.radius);
    const float height = std::fabs(shape.height);
    switch (shape.kind) {
        // A sphere can't stretch, so the largest axis decides: radius 0.5 under scale (1, 2, 3)
        // becomes 1.5.
        case ShapeKind::sphere: return std::make_unique<btSphereShape>(radius * std::max({s.x, s.y, s.z}));
        case ShapeKind::capsule: {
            const int axis = axis_of(shape);
            return make_capsule(radius * across_scale(s, axis), height * s[axis], axis);
        }
        case ShapeKind::cone: {
            const int axis = axis_of(shape);
            return make_cone(radius * across_scale(s, axis), height * s[axis], axis);
        }
        // Leaves the switch for the box code below, where a kind matching no case ends up too.
        case ShapeKind::box: break;
    }
    // Bullet takes half extents. The ga:: is needed because the parameter scale hides the function
    // of that name.
    const ga::Vec3 half = ga::scale(absolute(shape.size), s) * 0.5f;
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    box->setMargin(0.0f);
    return box;
}

btTransform shape_transform(const Shape& shape, const Pose& pose) {
    const ga::Quat& q = pose.rotation;
    // An all-zero quaternion has no direction and would cause a division by zero in the matrix, so
    // near-zero ones count as no rotation.
    const btQuaternion rotation = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-12f
                                      ? btQuaternion(q.x, q.y, q.z, q.w)
                                      : btQuaternion::getIdentity();
    // The matrix divides by the quaternion's squared length, so it needs no
    // normalising first; its columns then place the scaled centre offset.
    const btMatrix3x3 basis(rotation);
    // The sign matters here: centre x of 1 under scale -2 lands at -2, on the mirrored side.
    const ga::Vec3 offset = ga::scale(shape.center, pose.scale);
    const btVector3 origin =
        btVector3(pose.position.x, pose.position.y, pose.position.z) + basis * btVector3(offset.x, offset.y, offset.z);
    return btTransform(basis, origin);
}

}  // namespace ga::physics::detail
