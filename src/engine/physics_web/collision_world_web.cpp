// The web build's CollisionWorld: the same contract as the native one
// (engine/physics_bullet/collision_world.hpp), with Bullet's narrow phase
// running in ammo.js, a separate wasm module that C++ reaches only through
// JavaScript (ammo_narrow_phase.js).
//
// Everything but the narrow phase stays on this side: ids, kinds, enabled
// state, the broadphase (a sweep over bounding boxes) and the entry
// bookkeeping. A detection pass makes one call into JavaScript: it carries
// every body changed since the previous pass (new shape, new pose, removed)
// and every candidate pair, and brings back one answer per pair.
#include "engine/physics_bullet/collision_filter.hpp"
#include "engine/physics_bullet/collision_world.hpp"
#include "engine/physics_bullet/entry_tracker.hpp"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <unordered_map>

// The JavaScript side, defined in ammo_narrow_phase.js.
// clang-format off
EM_JS(int, ga_ammo_open_world, (), { return Module['gaCollision'].open(); });
EM_JS(void, ga_ammo_close_world, (int world), { Module['gaCollision'].close(world); });
EM_JS(void, ga_ammo_pass, (int world, const void* bodies, int body_count, const void* pairs, int pair_count,
                           void* answers), {
    Module['gaCollision'].pass(world, bodies, body_count, pairs, pair_count, answers);
});
// clang-format on

namespace ga::physics {
namespace {

// One body as the JavaScript side is sent it: the Bullet shape with scale
// applied and its world transform, laid out as 13 four-byte words.
struct BodyRecord {
    std::int32_t id = 0;
    std::int32_t kind = 0;  // ShapeKind, or kRemovedRecord
    std::int32_t axis = 1;
    // box: half extents; sphere: radius; capsule: radius, distance between
    // the cap centres; cone: radius, height.
    std::array<float, 3> dims{};
    std::array<float, 3> origin{};
    std::array<float, 4> rotation{0, 0, 0, 1};
};
static_assert(sizeof(BodyRecord) == 13 * 4, "ammo_narrow_phase.js reads 13 words a body");
constexpr std::int32_t kRemovedRecord = -1;

// The shapes' bounding boxes are grown by this much before pairing, so that
// shapes that only just touch still make a candidate pair.
constexpr float kAabbPad = 0.01f;

struct Aabb {
    Vec3 lo;
    Vec3 hi;
};

bool boxes_overlap(const Aabb& a, const Aabb& b) {
    return a.lo.x <= b.hi.x && b.lo.x <= a.hi.x && a.lo.y <= b.hi.y && b.lo.y <= a.hi.y && a.lo.z <= b.hi.z &&
           b.lo.z <= a.hi.z;
}

Vec3 absolute(const Vec3& v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

float across_scale(const Vec3& scale, int axis) { return std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]); }

// The Bullet shape a collider becomes under `scale`, by the rules in
// collision_world.hpp (and the same numbers the native build hands Bullet).
void fill_shape(BodyRecord& r, const Shape& shape, const Vec3& scale) {
    const Vec3 s = absolute(scale);
    const float radius = std::fabs(shape.radius);
    const float height = std::fabs(shape.height);
    const int axis = std::clamp(shape.direction, 0, 2);
    r.axis = axis;
    r.kind = static_cast<std::int32_t>(shape.kind);
    switch (shape.kind) {
        case ShapeKind::sphere: r.dims = {radius * std::max({s.x, s.y, s.z}), 0, 0}; return;
        case ShapeKind::capsule: {
            const float rad = radius * across_scale(s, axis);
            r.dims = {rad, std::max(0.0f, height * s[axis] - 2.0f * rad), 0};
            return;
        }
        case ShapeKind::cone: r.dims = {radius * across_scale(s, axis), height * s[axis], 0}; return;
        case ShapeKind::box: break;
    }
    const Vec3 half = ga::scale(absolute(shape.size), s);
    r.dims = {half.x * 0.5f, half.y * 0.5f, half.z * 0.5f};
}

// Rows of the rotation matrix as Bullet builds it from a quaternion: it
// divides by the squared length, so the quaternion needs no normalising.
using Basis = std::array<std::array<float, 3>, 3>;
Basis basis_of(const std::array<float, 4>& q) {
    const float d = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    const float s = 2.0f / d;
    const float xs = q[0] * s, ys = q[1] * s, zs = q[2] * s;
    const float wx = q[3] * xs, wy = q[3] * ys, wz = q[3] * zs;
    const float xx = q[0] * xs, xy = q[0] * ys, xz = q[0] * zs;
    const float yy = q[1] * ys, yz = q[1] * zs, zz = q[2] * zs;
    return {{{1.0f - (yy + zz), xy - wz, xz + wy},
             {xy + wz, 1.0f - (xx + zz), yz - wx},
             {xz - wy, yz + wx, 1.0f - (xx + yy)}}};
}

// World transform: the pose with the scaled, rotated centre offset folded
// in, as the native build does, so no compound shape is needed.
void fill_transform(BodyRecord& r, const Shape& shape, const Pose& pose, Basis& basis) {
    const Quat& q = pose.rotation;
    const bool usable = q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w > 1e-12f;
    r.rotation = usable ? std::array<float, 4>{q.x, q.y, q.z, q.w} : std::array<float, 4>{0, 0, 0, 1};
    basis = basis_of(r.rotation);
    const Vec3 offset = ga::scale(shape.center, pose.scale);
    for (int i = 0; i < 3; ++i) {
        const auto& row = basis[static_cast<std::size_t>(i)];
        r.origin[static_cast<std::size_t>(i)] =
            pose.position[i] + (row[0] * offset.x + row[1] * offset.y + row[2] * offset.z);
    }
}

// The shape's box in its own frame, then turned into the world's axes.
Aabb bounds_of(const BodyRecord& r, const Basis& basis) {
    Vec3 local{};
    switch (static_cast<ShapeKind>(r.kind)) {
        case ShapeKind::box: local = {r.dims[0], r.dims[1], r.dims[2]}; break;
        case ShapeKind::sphere: local = {r.dims[0], r.dims[0], r.dims[0]}; break;
        case ShapeKind::capsule:
            local = {r.dims[0], r.dims[0], r.dims[0]};
            local[r.axis] += 0.5f * r.dims[1];
            break;
        case ShapeKind::cone:
            local = {r.dims[0], r.dims[0], r.dims[0]};
            local[r.axis] = 0.5f * r.dims[1];
            break;
    }
    Aabb box;
    for (int i = 0; i < 3; ++i) {
        const auto& row = basis[static_cast<std::size_t>(i)];
        const float extent =
            std::fabs(row[0]) * local.x + std::fabs(row[1]) * local.y + std::fabs(row[2]) * local.z + kAabbPad;
        const float centre = r.origin[static_cast<std::size_t>(i)];
        box.lo[i] = centre - extent;
        box.hi[i] = centre + extent;
    }
    return box;
}

struct Body {
    Shape shape;
    Pose pose;
    BodyRecord record;  // what the JavaScript side has, or is about to get
    Aabb bounds;
    bool is_trigger = false;
    bool is_static = false;
    bool enabled = true;
    bool dirty = true;  // changed since the last record was sent
};

std::uint64_t pair_key(BodyId a, BodyId b) { return (std::uint64_t{a} << 32) | b; }

}  // namespace

struct CollisionWorld::Impl {
    Impl() : world(ga_ammo_open_world()) {}
    ~Impl() { ga_ammo_close_world(world); }
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    Body* find(BodyId id) const {
        if (id == kNoBody || id > bodies.size()) return nullptr;
        return bodies[id - 1].get();
    }

    void mark(BodyId id, Body& body) {
        if (body.dirty) return;
        body.dirty = true;
        changed.push_back(id);
    }

    // Puts a changed body's new record in the outgoing batch (a removed
    // body's removal record is in it already).
    void prepare(BodyId id) {
        Body* body = find(id);
        if (body == nullptr || !body->dirty) return;
        const BodyRecord before = body->record;
        body->record.id = static_cast<std::int32_t>(id);
        fill_shape(body->record, body->shape, body->pose.scale);
        Basis basis{};
        fill_transform(body->record, body->shape, body->pose, basis);
        body->bounds = bounds_of(body->record, basis);
        body->dirty = false;
        if (before.kind != body->record.kind || before.axis != body->record.axis || before.dims != body->record.dims) {
            forget_answers(id);
        }
        outgoing.push_back(body->record);
    }

    // Sends every change made since the last call.
    void flush_changes() {
        for (const BodyId id : changed) prepare(id);
        changed.clear();
    }

    // Same-pose answers are only good for the shapes they were computed on.
    void forget_answers(BodyId id) {
        std::erase_if(shared_answers, [id](const auto& entry) {
            return static_cast<BodyId>(entry.first >> 32) == id || static_cast<BodyId>(entry.first & 0xffffffffu) == id;
        });
    }

    // One call into JavaScript: the batch of changed bodies, then the pairs
    // in `asked`; their answers land in `answers`.
    void call_narrow_phase() {
        answers.assign(asked.size() / 2, 0);
        ga_ammo_pass(world, outgoing.data(), static_cast<int>(outgoing.size()), asked.data(),
                     static_cast<int>(asked.size() / 2), answers.data());
        outgoing.clear();
    }

    // Enabled bodies' pairs of wanted kinds whose boxes meet, lower id first,
    // found by sweeping the boxes sorted along x.
    void find_candidates() {
        sweep.clear();
        for (BodyId id = 1; id <= bodies.size(); ++id) {
            const Body* body = bodies[id - 1].get();
            if (body != nullptr && body->enabled) sweep.push_back(id);
        }
        std::sort(sweep.begin(), sweep.end(), [this](BodyId a, BodyId b) {
            const float ax = find(a)->bounds.lo.x;
            const float bx = find(b)->bounds.lo.x;
            return ax < bx || (ax == bx && a < b);
        });
        candidates.clear();
        for (std::size_t i = 0; i < sweep.size(); ++i) {
            const Body& a = *find(sweep[i]);
            for (std::size_t j = i + 1; j < sweep.size(); ++j) {
                const Body& b = *find(sweep[j]);
                if (b.bounds.lo.x > a.bounds.hi.x) break;
                if (!detail::pair_wanted(a.is_trigger, a.is_static, b.is_trigger, b.is_static)) continue;
                if (!boxes_overlap(a.bounds, b.bounds)) continue;
                candidates.push_back(pair_key(std::min(sweep[i], sweep[j]), std::max(sweep[i], sweep[j])));
            }
        }
        // Pairs go to the narrow phase in id order whatever the sweep found.
        std::sort(candidates.begin(), candidates.end());
    }

    void detect(std::vector<TriggerEntry>& entered) {
        flush_changes();
        find_candidates();
        // Colliders of one object carry one and the same pose: their answer
        // cannot change while they do, so it is asked once (as natively).
        asked.clear();
        for (const std::uint64_t key : candidates) {
            const BodyId a = static_cast<BodyId>(key >> 32);
            const BodyId b = static_cast<BodyId>(key & 0xffffffffu);
            if (find(a)->pose == find(b)->pose && shared_answers.count(key) != 0) continue;
            asked.push_back(static_cast<std::int32_t>(a));
            asked.push_back(static_cast<std::int32_t>(b));
        }
        call_narrow_phase();

        tracker.begin_pass();
        std::size_t next = 0;
        for (const std::uint64_t key : candidates) {
            const BodyId a = static_cast<BodyId>(key >> 32);
            const BodyId b = static_cast<BodyId>(key & 0xffffffffu);
            const Body& body_a = *find(a);
            const Body& body_b = *find(b);
            bool touch = false;
            if (next < answers.size() && static_cast<BodyId>(asked[2 * next]) == a &&
                static_cast<BodyId>(asked[2 * next + 1]) == b) {
                touch = answers[next++] != 0;
                if (body_a.pose == body_b.pose) shared_answers[key] = touch;
            } else {
                touch = shared_answers[key];
            }
            if (touch) tracker.add_overlap(a, body_a.is_trigger, b, body_b.is_trigger);
        }
        tracker.end_pass(entered);
    }

    bool touching_now(BodyId a, BodyId b) {
        flush_changes();
        asked = {static_cast<std::int32_t>(std::min(a, b)), static_cast<std::int32_t>(std::max(a, b))};
        call_narrow_phase();
        return answers[0] != 0;
    }

    int world;
    std::vector<std::unique_ptr<Body>> bodies;  // index id - 1; null once removed
    std::vector<BodyId> changed;                // bodies with dirty records
    std::vector<BodyRecord> outgoing;
    std::vector<BodyId> sweep;
    std::vector<std::uint64_t> candidates;
    std::vector<std::int32_t> asked;
    std::vector<std::uint8_t> answers;
    std::unordered_map<std::uint64_t, bool> shared_answers;
    detail::EntryTracker tracker;
};

// The broadphase is a sweep rebuilt every pass, so the limits tune nothing here.
CollisionWorld::CollisionWorld(const WorldLimits& /*limits*/) : impl_(std::make_unique<Impl>()) {}

CollisionWorld::~CollisionWorld() = default;

BodyId CollisionWorld::add(const Shape& shape, const Pose& pose, bool is_trigger, bool is_static) {
    auto body = std::make_unique<Body>();
    body->shape = shape;
    body->pose = pose;
    body->is_trigger = is_trigger;
    body->is_static = is_static;
    body->record.kind = kRemovedRecord;  // nothing sent yet
    impl_->bodies.push_back(std::move(body));
    const auto id = static_cast<BodyId>(impl_->bodies.size());
    impl_->changed.push_back(id);
    return id;
}

void CollisionWorld::remove(BodyId id) {
    if (impl_->find(id) == nullptr) return;
    impl_->tracker.forget(id);
    impl_->forget_answers(id);
    impl_->bodies[id - 1].reset();
    BodyRecord gone;
    gone.id = static_cast<std::int32_t>(id);
    gone.kind = kRemovedRecord;
    impl_->outgoing.push_back(gone);
}

void CollisionWorld::set_enabled(BodyId id, bool enabled) {
    Body* body = impl_->find(id);
    if (body == nullptr || body->enabled == enabled) return;
    body->enabled = enabled;
    if (!enabled) {
        impl_->tracker.forget(id);
        impl_->forget_answers(id);
    }
}

void CollisionWorld::set_pose(BodyId id, const Pose& pose) {
    Body* body = impl_->find(id);
    if (body == nullptr || body->pose == pose) return;
    body->pose = pose;
    impl_->mark(id, *body);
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
    return impl_->touching_now(a, b);
}

void CollisionWorld::detect_entries(std::vector<TriggerEntry>& entered) { impl_->detect(entered); }

std::size_t CollisionWorld::overlap_count() const { return impl_->tracker.overlap_count(); }

}  // namespace ga::physics
