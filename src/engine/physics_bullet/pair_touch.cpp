/*
 * Puts Bullet's algorithm for a pair behind a cache of one answer. Creation makes the inner
 * algorithm first, then the wrapper that owns it, both from the same dispatcher, which must
 * outlive them. The inherited Bullet calls go straight to the inner algorithm and neither read nor
 * update the stored answer.
 */
#include "engine/physics_bullet/pair_touch.hpp"

#include "engine/physics_bullet/touch_test.hpp"

#include <new>

namespace ga::physics::detail {

PairTouch* PairTouch::create(btDispatcher& dispatcher, const btCollisionObject& a, const btCollisionObject& b) {
    btCollisionAlgorithm* algorithm = make_algorithm(dispatcher, a, b);
    // Checked before the wrapper's memory is taken, so this exit has nothing to release.
    if (algorithm == nullptr) return nullptr;
    btCollisionAlgorithmConstructionInfo info;
    info.m_dispatcher1 = &dispatcher;
    void* memory = dispatcher.allocateCollisionAlgorithm(static_cast<int>(sizeof(PairTouch)));
    return new (memory) PairTouch(info, algorithm);
}

PairTouch::PairTouch(const btCollisionAlgorithmConstructionInfo& info, btCollisionAlgorithm* algorithm)
    : btCollisionAlgorithm(info), algorithm_(algorithm) {}

// Releases the inner algorithm only; the wrapper's own block is left to whoever destroys it.
PairTouch::~PairTouch() { destroy_algorithm(*m_dispatcher, algorithm_); }

bool PairTouch::touching(const btCollisionObject& a, const Pose& pose_a, const btCollisionObject& b, const Pose& pose_b,
                         const btDispatcherInfo& info) {
    const bool shared = pose_a == pose_b;
    // The stored answer survives passes in which the poses differ: equal at P, then apart, then
    // equal at R returns the answer found at P.
    if (shared && has_shared_answer_) return shared_answer_;
    const bool touch = detail::touching(*algorithm_, a, b, info);
    if (shared) {
        has_shared_answer_ = true;
        shared_answer_ = touch;
    }
    return touch;
}

void PairTouch::processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b,
                                 const btDispatcherInfo& info, btManifoldResult* result) {
    algorithm_->processCollision(a, b, info, result);
}

btScalar PairTouch::calculateTimeOfImpact(btCollisionObject* a, btCollisionObject* b, const btDispatcherInfo& info,
                                          btManifoldResult* result) {
    return algorithm_->calculateTimeOfImpact(a, b, info, result);
}

void PairTouch::getAllContactManifolds(btManifoldArray& manifolds) { algorithm_->getAllContactManifolds(manifolds); }

}  // namespace ga::physics::detail
