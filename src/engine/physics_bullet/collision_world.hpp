// Trigger detection for a match: which trigger volumes started touching what
// since the previous physics step. Built on Bullet's collision module (no
// dynamics) and independent of the game's object model: callers hand in
// shapes and world poses and get back plain ids.
//
// Units are metres and radians, world frame is right-handed with +y up (the
// same frame as platform/maths.hpp). Every world is self-contained: two
// worlds can live side by side in one process, but one world must only be
// used from one thread at a time. (Bullet bumps a few global statistics
// counters in its narrow phase, so worlds stepped on different threads at
// once race on those counters; nothing reads them.)
//
// Cost, measured in bench/physics_bullet: a step of six characters in an
// arena of 30 boxes takes about 2 us. Spheres against anything and capsule
// against capsule have closed-form tests; box or cone against capsule or
// cone goes through GJK, about 1 us for each such pair whose bounding boxes
// come within 20 cm of each other.
#pragma once

#include "platform/maths.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace ga::physics {

enum class ShapeKind { box, sphere, capsule, cone };

// A collider shape in its body's local frame. Sizes are in metres and are
// taken as absolute values; a zero size gives a flat or point-like shape.
struct Shape {
    ShapeKind kind = ShapeKind::box;
    ga::Vec3 center{};       // offset from the body's origin, before scale
    ga::Vec3 size{1, 1, 1};  // box only: full edge lengths along x, y, z
    float radius = 0.5f;     // sphere, capsule; cone: radius of the base
    float height = 2.0f;     // capsule: total height including both caps
                             // (never less than one sphere); cone: apex to base
    int direction = 1;       // capsule and cone axis: 0 x, 1 y, 2 z (others are
                             // clamped); the cone's apex points to +axis and
                             // its centre is at mid-height
};

// Where a body is in the world. `rotation` need not be exactly unit length
// (it is normalised); a zero quaternion counts as the identity. Colliders of
// one object should all be given the object's pose, bit for bit: their
// overlaps with each other are then only computed once.
//
// Scale works like a parent transform's scale: it multiplies `center` and
// the shape's sizes before the rotation applies.
//  - box: each edge by the matching axis, so non-uniform scale stays exact;
//  - sphere: the radius by the largest of the three axes;
//  - capsule and cone: the radius by the larger of the two axes across the
//    shape's direction, the height by the axis along it.
// Sizes use the absolute value of the scale; `center` uses it as given, so
// a negative scale mirrors the offset.
struct Pose {
    ga::Vec3 position{};
    ga::Quat rotation{};
    ga::Vec3 scale{1, 1, 1};
    friend bool operator==(const Pose&, const Pose&) = default;
};

// Ids start at 1 and grow in creation order; a removed id is never handed
// out again by the same world. 0 is never a valid id.
using BodyId = std::uint32_t;
inline constexpr BodyId kNoBody = 0;

// `trigger` started touching `other` during the last detection pass.
struct TriggerEntry {
    BodyId trigger = kNoBody;
    BodyId other = kNoBody;
    friend bool operator==(const TriggerEntry&, const TriggerEntry&) = default;
};

// Where bodies are expected to be and how many. Neither is a hard limit:
// a body outside the box is still tested exactly, only the broadphase stops
// sorting it out early (it then pairs with everything else outside); more
// enabled bodies than `expected_bodies` make the broadphase grow, which
// costs one rebuild each time the count doubles.
struct WorldLimits {
    ga::Vec3 min{-1000, -1000, -1000};  // metres
    ga::Vec3 max{1000, 1000, 1000};
    std::uint32_t expected_bodies = 256;
};

class CollisionWorld {
public:
    explicit CollisionWorld(const WorldLimits& limits = {});
    ~CollisionWorld();
    CollisionWorld(const CollisionWorld&) = delete;
    CollisionWorld& operator=(const CollisionWorld&) = delete;

    // Adds an enabled body. Static bodies (walls, floors) are expected to
    // stay where they are; moving bodies follow their game object through
    // set_pose every step. Only pairs with at least one trigger and at most
    // one static body are ever examined.
    BodyId add(const Shape& shape, const Pose& pose, bool is_trigger, bool is_static);

    // Forgets the body and every overlap it took part in. Unknown or already
    // removed ids are ignored, so removing while handling entries is safe.
    void remove(BodyId id);

    // A disabled body is out of the world: it touches nothing, and its
    // overlaps are forgotten, so a body enabled while it touches something
    // reports that as a new entry on the next pass. Setting the current
    // state again changes nothing.
    void set_enabled(BodyId id, bool enabled);

    // Moves a body (enabled or not). Costs one comparison when the pose is
    // unchanged; a change of scale rebuilds the shape, which is slower.
    // Static bodies may be moved too, but every move is a broadphase update.
    void set_pose(BodyId id, const Pose& pose);

    bool contains(BodyId id) const;
    bool enabled(BodyId id) const;  // false for unknown ids

    // Whether the two bodies' shapes touch or overlap now, by the same
    // narrow-phase test as detect_entries and regardless of their kinds.
    // False when either is disabled, unknown or a == b.
    bool overlapping(BodyId a, BodyId b) const;

    // One detection pass; call once per fixed physics step. Appends to
    // `entered` every (trigger, other) pair whose shapes overlap now but did
    // not at the previous pass, for each enabled trigger and each other
    // enabled body. Two overlapping triggers give an entry for each of them.
    // Entries are sorted by trigger id, then by other id, so runs are
    // reproducible. `entered` is not cleared first.
    void detect_entries(std::vector<TriggerEntry>& entered);

    // Pairs whose shapes overlapped at the last pass (each trigger's view
    // counted once), for tools and benchmarks.
    std::size_t overlap_count() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace ga::physics
