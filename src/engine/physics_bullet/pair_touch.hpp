// What a broadphase pair keeps between detection passes. Internal to
// ga_physics_bullet.
#pragma once

#include "engine/physics_bullet/collision_world.hpp"

#include <BulletCollision/BroadphaseCollision/btCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

namespace ga::physics::detail {

// Bullet's algorithm for the pair's two shape types plus the last answer.
// Colliders of one character are all given the character's pose; while
// two bodies carry one and the same pose, their shapes sit exactly as they
// did when the answer was computed (a rigid motion moved both), so the
// answer is reused instead of running the narrow phase again. Any other
// pair runs it every pass. (A change of scale rebuilds the shapes, which
// drops the pair's state altogether.)
//
// Lives in the broadphase pair's algorithm slot: the pair cache destroys
// it with the pair, through btCollisionAlgorithm's virtual destructor.
class PairTouch final : public btCollisionAlgorithm {
public:
    // Null only if Bullet has no algorithm for these shape types.
    static PairTouch* create(btDispatcher& dispatcher, const btCollisionObject& a, const btCollisionObject& b);
    ~PairTouch() override;

    // The answer for the current transforms. `pose_a` and `pose_b` are the
    // poses the two bodies were last given; a and b come in the order the
    // pair was created with.
    bool touching(const btCollisionObject& a, const Pose& pose_a, const btCollisionObject& b, const Pose& pose_b,
                  const btDispatcherInfo& info);

    // btCollisionAlgorithm, forwarded to Bullet's algorithm.
    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                          const btDispatcherInfo& info, btManifoldResult* result) override;
    btScalar calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b, const btDispatcherInfo& info,
                                   btManifoldResult* result) override;
    void getAllContactManifolds(btManifoldArray& manifolds) override;

private:
    PairTouch(const btCollisionAlgorithmConstructionInfo& info, btCollisionAlgorithm* algorithm);

    btCollisionAlgorithm* algorithm_;
    bool has_shared_answer_ = false;
    bool shared_answer_ = false;
};

}  // namespace ga::physics::detail
