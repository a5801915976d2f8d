/*
 * Answers whether two shapes touch at their objects' current transforms. A Bullet algorithm
 * reports its contact points to a result object, which boils them down to one flag. Callers can
 * keep an algorithm for many tests, or have one made, used and destroyed in a single call.
 */
#include "engine/physics_bullet/touch_test.hpp"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

namespace ga::physics::detail {
namespace {

btCollisionObjectWrapper wrap(const btCollisionObject& object) {
    return {nullptr, object.getCollisionShape(), &object, object.getWorldTransform(), -1, -1};
}

}  // namespace

void TouchResult::addContactPoint(const btVector3& /*normal_on_b*/, const btVector3& /*point_on_b*/, btScalar depth) {
    // The value is a signed distance: -0.01 is an overlap, 0 a bare touch, 0.01 a gap. One
    // touching point is enough, as a later gap does not clear the flag.
    if (depth <= btScalar(0)) touching_ = true;
}

btCollisionAlgorithm* make_algorithm(btDispatcher& dispatcher, const btCollisionObject& a, const btCollisionObject& b) {
    const btCollisionObjectWrapper wa = wrap(a);
    const btCollisionObjectWrapper wb = wrap(b);
    return dispatcher.findAlgorithm(&wa, &wb, nullptr, BT_CONTACT_POINT_ALGORITHMS);
}

void destroy_algorithm(btDispatcher& dispatcher, btCollisionAlgorithm* algorithm) {
    if (algorithm == nullptr) return;
    // The block belongs to the dispatcher, so plain delete would be wrong: the destructor runs by
    // hand first, then the memory goes back.
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
}

bool touching(btCollisionAlgorithm& algorithm, const btCollisionObject& a, const btCollisionObject& b,
              const btDispatcherInfo& info) {
    const btCollisionObjectWrapper wa = wrap(a);
    const btCollisionObjectWrapper wb = wrap(b);
    TouchResult result(&wa, &wb);
    algorithm.processCollision(&wa, &wb, info, &result);
    return result.touching();
}

bool touching_once(btDispatcher& dispatcher, const btCollisionObject& a, const btCollisionObject& b,
                   const btDispatcherInfo& info) {
    btCollisionAlgorithm* algorithm = make_algorithm(dispatcher, a, b);
    if (algorithm == nullptr) return false;
    const bool touch = touching(*algorithm, a, b, info);
    destroy_algorithm(dispatcher, algorithm);
    return touch;
}

}  // namespace ga::physics::detail
