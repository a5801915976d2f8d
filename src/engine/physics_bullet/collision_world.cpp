#include "engine/physics_bullet/collision_world.hpp"

#include "engine/physics_bullet/body_shape.hpp"
#include "engine/physics_bullet/collision_filter.hpp"
#include "engine/physics_bullet/entry_tracker.hpp"
#include "engine/physics_bullet/touch_test.hpp"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace ga::physics {
namespace {

struct Body {
    btCollisionObject object;
    std::unique_ptr<btConvexShape> bullet_shape;
    Shape shape;
    Pose pose;
    BodyId id = kNoBody;
    bool is_trigger = false;
    bool is_static = false;
    bool enabled = false;
};

btDefaultCollisionConstructionInfo small_pools() {
    // Bullet's default pools hold 4096 pairs each (megabytes per world); an
    // arena has a few dozen pairs, and a pool overflow falls back to the heap.
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

struct CollisionWorld::Impl {
    btDefaultCollisionConfiguration config{small_pools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    detail::EntryTracker tracker;
    std::vector<std::unique_ptr<Body>> bodies;  // index id - 1; null once removed

    ~Impl() {
        for (auto& body : bodies) {
            if (body && body->enabled) world.removeCollisionObject(&body->object);
        }
    }

    Body* find(BodyId id) const {
        if (id == kNoBody || id > bodies.size()) return nullptr;
        return bodies[id - 1].get();
    }

    void insert(Body& body) {
        world.addCollisionObject(&body.object, btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
        body.enabled = true;
    }

    void extract(Body& body) {
        world.removeCollisionObject(&body.object);
        body.enabled = false;
        tracker.forget(body.id);
    }

    void place(Body& body) {
        body.object.setWorldTransform(detail::shape_transform(body.shape, body.pose));
        if (body.enabled) world.updateSingleAabb(&body.object);
    }

    void rebuild_shape(Body& body) {
        std::unique_ptr<btConvexShape> old = std::move(body.bullet_shape);
        body.bullet_shape = detail::make_bullet_shape(body.shape, body.pose.scale);
        body.object.setCollisionShape(body.bullet_shape.get());
        // Cached algorithms were chosen for the old shape.
        if (btBroadphaseProxy* proxy = body.object.getBroadphaseHandle()) {
            broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
        }
    }

    void detect(std::vector<TriggerEntry>& entered) {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            dispatcher.getManifoldByIndexInternal(i)->clearManifold();
        }
        world.performDiscreteCollisionDetection();
        tracker.begin_pass();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
            const auto* a = static_cast<const Body*>(manifold->getBody0()->getUserPointer());
            const auto* b = static_cast<const Body*>(manifold->getBody1()->getUserPointer());
            if (!a->is_trigger && !b->is_trigger) continue;
            if (a->is_static && b->is_static) continue;
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                if (manifold->getContactPoint(p).getDistance() <= btScalar(0)) {
                    tracker.add_overlap(a->id, a->is_trigger, b->id, b->is_trigger);
                    break;
                }
            }
        }
        tracker.end_pass(entered);
    }
};

CollisionWorld::CollisionWorld() : impl_(std::make_unique<Impl>()) {}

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
    impl_->insert(*body);
    impl_->bodies.push_back(std::move(body));
    return impl_->bodies.back()->id;
}

void CollisionWorld::remove(BodyId id) {
    Body* body = impl_->find(id);
    if (body == nullptr) return;
    if (body->enabled) impl_->extract(*body);
    impl_->bodies[id - 1].reset();
}

void CollisionWorld::set_enabled(BodyId id, bool enabled) {
    Body* body = impl_->find(id);
    if (body == nullptr || body->enabled == enabled) return;
    if (enabled) {
        impl_->insert(*body);
    } else {
        impl_->extract(*body);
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
    return detail::touching_once(impl_->dispatcher, first->object, second->object,
                                 impl_->world.getDispatchInfo());
}

void CollisionWorld::detect_entries(std::vector<TriggerEntry>& entered) { impl_->detect(entered); }

std::size_t CollisionWorld::overlap_count() const { return impl_->tracker.overlap_count(); }

}  // namespace ga::physics
