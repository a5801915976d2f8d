// The narrow-phase question "do these two shapes touch right now?", asked
// through Bullet's own collision algorithms. Internal to ga_physics_bullet.
#pragma once

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/BroadphaseCollision/btDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

namespace ga::physics::detail {

// Collects only whether any contact Bullet finds has a depth <= 0, that is
// the surfaces meet or overlap; near misses inside Bullet's contact
// threshold are ignored. Points are never written to the pair's manifold,
// so nothing from an earlier step survives into the next one and every
// answer depends on the current transforms alone.
class TouchResult final : public btManifoldResult {
public:
    TouchResult(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b) : btManifoldResult(a, b) {}

    void addContactPoint(const btVector3& normal_on_b, const btVector3& point_on_b, btScalar depth) override;

    bool touching() const { return touching_; }

private:
    bool touching_ = false;
};

// The algorithm the dispatcher picks for these two objects' shape types;
// free it with destroy_algorithm. Null only if Bullet has none.
btCollisionAlgorithm* make_algorithm(btDispatcher& dispatcher, const btCollisionObject& a, const btCollisionObject& b);
void destroy_algorithm(btDispatcher& dispatcher, btCollisionAlgorithm* algorithm);

// Runs `algorithm` (made for a and b, in that order) on the current transforms.
bool touching(btCollisionAlgorithm& algorithm, const btCollisionObject& a, const btCollisionObject& b,
              const btDispatcherInfo& info);

// The same test with an algorithm made and freed on the spot, for one-off
// queries about objects that need not be in the broadphase.
bool touching_once(btDispatcher& dispatcher, const btCollisionObject& a, const btCollisionObject& b,
                   const btDispatcherInfo& info);

}  // namespace ga::physics::detail
