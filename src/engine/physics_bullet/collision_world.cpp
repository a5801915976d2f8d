#include "engine/physics_bullet/collision_world.hpp"

#include "engine/physics_bullet/body_shape.hpp"
#include "engine/physics_bullet/collision_filter.hpp"
#include "engine/physics_bullet/entry_tracker.hpp"
#include "engine/physics_bullet/pair_touch.hpp"
#include "engine/physics_bullet/touch_test.hpp"

#include <BulletCollision/BroadphaseCollision/btAxisSweep3.h>
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>

#include <algorithm>

namespace ga::physics {
namespace {

struct Body {
    btCollisionObject object;
    std::unique_ptr<btConvexShape> bullet_shape;
    Shape shape;
    Pose pose;
    btVector3 broadphase_lo{0, 0, 0};  // the AABB the broadphase holds
    btVector3 broadphase_hi{0, 0, 0};
    BodyId id = kNoBody;
    bool is_trigger = false;
    bool is_static = false;
    bool enabled = false;
};

// Shapes that only just touch must still end up in one broadphase pair
// after the AABBs have been rounded.
constexpr btScalar kAabbPad = btScalar(0.005);

// Moving bodies give the broadphase a box this much larger than their own,
// and it is only updated once the body pokes out of it: a character
// running at 4 m/s then costs a broadphase update every few steps instead
// of every step, for a few more pairs that the narrow phase turns down.
// 20 cm measured best in the arena benchmark (5 cm: no gain, 30 cm: no more).
constexpr btScalar kMovingPad = btScalar(0.2);

bool box_covers(const btVector3& outer_lo, const btVector3& outer_hi, const btVector3& lo, const btVector3& hi) {
    return outer_lo.x() <= lo.x() && outer_lo.y() <= lo.y() && outer_lo.z() <= lo.z() && hi.x() <= outer_hi.x() &&
           hi.y() <= outer_hi.y() && hi.z() <= outer_hi.z();
}

btDefaultCollisionConstructionInfo small_pools() {
    // Bullet's default pools hold 4096 pairs each (megabytes per world, all
    // zeroed when the world is made: once a match); an arena has a few dozen
    // pairs (25 manifolds at most in 200 simulated matches), and a pool
    // overflow falls back to the heap.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 64;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 128;  // two per pair: ours and Bullet's
    info.m_customCollisionAlgorithmMaxElementSize = static_cast<int>(sizeof(detail::PairTouch));
    return info;
}

btVector3 to_bt(const ga::Vec3& v) { return {v.x, v.y, v.z}; }

}  // namespace

struct CollisionWorld::Impl {
    explicit Impl(const WorldLimits& world_limits)
        : limits(world_limits), capacity(std::max<std::uint32_t>(world_limits.expected_bodies, 16)) {
        // Bullet only uses its closed-form sphere-box test when asked: the
        // default goes through GJK, ten times slower. The closed form is
        // exact for our zero-margin boxes (see body_shape.hpp).
        box_sphere.m_swapped = true;
        dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphere_box);
        dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &box_sphere);
        broadphase = make_broadphase();
    }

    ~Impl() {
        for (auto& body : bodies) {
            if (body && body->enabled) remove_proxy(*body);
        }
    }

    // Sweep and prune: characters move a few centimetres per step, so an
    // update only swaps a handful of sorted bounds. A dynamic AABB tree
    // (btDbvtBroadphase, deferred or not) searches its trees on every move
    // and keeps stale pairs around; a step took 1.7 to 2.5 times as long
    // with it in the arena benchmark.
    std::unique_ptr<bt32BitAxisSweep3> make_broadphase() const {
        return std::make_unique<bt32BitAxisSweep3>(to_bt(limits.min), to_bt(limits.max), capacity, nullptr,
                                                   /*disableRaycastAccelerator=*/true);
    }

    Body* find(BodyId id) const {
        if (id == kNoBody || id > bodies.size()) return nullptr;
        return bodies[id - 1].get();
    }

    // Recomputes the box the broadphase should hold; false when the one it
    // has still covers the body.
    static bool refresh_broadphase_box(Body& body, bool force) {
        btVector3 lo, hi;
        body.bullet_shape->getAabb(body.object.getWorldTransform(), lo, hi);
        const btVector3 pad(kAabbPad, kAabbPad, kAabbPad);
        lo -= pad;
        hi += pad;
        if (!force && box_covers(body.broadphase_lo, body.broadphase_hi, lo, hi)) return false;
        const btScalar more = body.is_static ? btScalar(0) : kMovingPad;
        body.broadphase_lo = lo - btVector3(more, more, more);
        body.broadphase_hi = hi + btVector3(more, more, more);
        return true;
    }

    void create_proxy(Body& body) {
        refresh_broadphase_box(body, true);
        body.object.setBroadphaseHandle(
            broadphase->createProxy(body.broadphase_lo, body.broadphase_hi, body.bullet_shape->getShapeType(),
                                    &body.object, detail::filter_group(body.is_trigger, body.is_static),
                                    detail::filter_mask(body.is_trigger, body.is_static), &dispatcher));
    }

    void remove_proxy(Body& body) {
        btBroadphaseProxy* proxy = body.object.getBroadphaseHandle();
        broadphase->getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        broadphase->destroyProxy(proxy, &dispatcher);
        body.object.setBroadphaseHandle(nullptr);
    }

    // The sweep-and-prune arrays have a fixed size; when they are full,
    // move everything into twice the room. Pair caches start empty again,
    // which is harmless: overlaps are remembered by the tracker, not here.
    void grow_broadphase() {
        for (auto& body : bodies) {
            if (body && body->enabled) remove_proxy(*body);
        }
        capacity *= 2;
        broadphase = make_broadphase();
        for (auto& body : bodies) {
            if (body && body->enabled) create_proxy(*body);
        }
    }

    void enable(Body& body) {
        if (enabled_count == capacity) grow_broadphase();
        create_proxy(body);
        body.enabled = true;
        ++enabled_count;
    }

    void disable(Body& body) {
        remove_proxy(body);
        body.enabled = false;
        --enabled_count;
        tracker.forget(body.id);
    }

    void place(Body& body) {
        body.object.setWorldTransform(detail::shape_transform(body.shape, body.pose));
        if (!body.enabled || !refresh_broadphase_box(body, false)) return;
        broadphase->setAabb(body.object.getBroadphaseHandle(), body.broadphase_lo, body.broadphase_hi, &dispatcher);
    }

    void rebuild_shape(Body& body) {
        std::unique_ptr<btConvexShape> old = std::move(body.bullet_shape);
        body.bullet_shape = detail::make_bullet_shape(body.shape, body.pose.scale);
        body.object.setCollisionShape(body.bullet_shape.get());
        // Cached algorithms were made for the old shape.
        if (body.enabled) {
            broadphase->getOverlappingPairCache()->cleanProxyFromPairs(body.object.getBroadphaseHandle(), &dispatcher);
        }
    }

    // The broadphase pairs exactly the wanted kinds (collision_filter.hpp),
    // so every pair it holds gets the narrow-phase test.
    void detect(std::vector<TriggerEntry>& entered) {
        broadphase->calculateOverlappingPairs(&dispatcher);
        tracker.begin_pass();
        btBroadphasePairArray& pairs = broadphase->getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair& pair = pairs[i];
            const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            // Only this class fills the algorithm slot of our pairs.
            if (pair.m_algorithm == nullptr) pair.m_algorithm = detail::PairTouch::create(dispatcher, a, b);
            auto* touch = static_cast<detail::PairTouch*>(pair.m_algorithm);
            if (touch == nullptr) continue;
            const auto& body_a = *static_cast<const Body*>(a.getUserPointer());
            const auto& body_b = *static_cast<const Body*>(b.getUserPointer());
            if (!touch->touching(a, body_a.pose, b, body_b.pose, dispatch_info)) continue;
            tracker.add_overlap(body_a.id, body_a.is_trigger, body_b.id, body_b.is_trigger);
        }
        tracker.end_pass(entered);
    }

    WorldLimits limits;
    std::uint32_t capacity;
    std::uint32_t enabled_count = 0;
    btDefaultCollisionConfiguration config{small_pools()};
    btSphereBoxCollisionAlgorithm::CreateFunc sphere_box;
    btSphereBoxCollisionAlgorithm::CreateFunc box_sphere;
    btCollisionDispatcher dispatcher{&config};
    std::unique_ptr<bt32BitAxisSweep3> broadphase;
    btDispatcherInfo dispatch_info;
    detail::EntryTracker tracker;
    std::vector<std::unique_ptr<Body>> bodies;  // index id - 1; null once removed
};

CollisionWorld::CollisionWorld(const WorldLimits& limits) : impl_(std::make_unique<Impl>(limits)) {}

CollisionWorld::~CollisionWorld() = default;

BodyId CollisionWorld::add(const Shape& shape, const Pose& pose, bool is_trigger, bool is_static) {
    auto body = std::make_unique<Body>();
    body->id = static_cast<BodyId>(impl_->bodies.size() + 1);
    body->shape = shape;
    body->pose = pose;
    body->is_trigger = is_trigger;
    body->is_static = is_static;
    body->bullet_shape = detail::make_bullet_shape(shape, pose.scale);
    body->object.setCollisionShape(body->bullet_shape.get());
    body->object.setUserPointer(body.get());
    body->object.setCollisionFlags(is_static ? btCollisionObject::CF_STATIC_OBJECT
                                             : btCollisionObject::CF_KINEMATIC_OBJECT);
    body->object.setActivationState(DISABLE_DEACTIVATION);
    impl_->place(*body);
    impl_->enable(*body);
    impl_->bodies.push_back(std::move(body));
    return impl_->bodies.back()->id;
}

void CollisionWorld::remove(BodyId id) {
    Body* body = impl_->find(id);
    if (body == nullptr) return;
    if (body->enabled) impl_->disable(*body);
    impl_->bodies[id - 1].reset();
}

void CollisionWorld::set_enabled(BodyId id, bool enabled) {
    Body* body = impl_->find(id);
    if (body == nullptr || body->enabled == enabled) return;
    if (enabled) {
        impl_->enable(*body);
    } else {
        impl_->disable(*body);
    }
}

void CollisionWorld::set_pose(BodyId id, const Pose& pose) {
    Body* body = impl_->find(id);
    if (body == nullptr || body->pose == pose) return;
    const bool rescaled = !(body->pose.scale == pose.scale);
    body->pose = pose;
    if (rescaled) impl_->rebuild_shape(*body);
    impl_->place(*body);
}

bool CollisionWorld::contains(BodyId id) const { return impl_->find(id) != nullptr; }

bool CollisionWorld::enabled(BodyId id) const {
    const Body* body = impl_->find(id);
    return body != nullptr && body->enabled;
}

bool CollisionWorld::overlapping(BodyId a, BodyId b) const {
    const Body* first = impl_->find(a);
    const Body* second = impl_->find(b);
    if (first == nullptr || second == nullptr || a == b) return false;
    if (!first->enabled || !second->enabled) return false;
    return detail::touching_once(impl_->dispatcher, first->object, second->object, impl_->dispatch_info);
}

void CollisionWorld::detect_entries(std::vector<TriggerEntry>& entered) { impl_->detect(entered); }

std::size_t CollisionWorld::overlap_count() const { return impl_->tracker.overlap_count(); }

}  // namespace ga::physics
