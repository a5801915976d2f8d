/*
 * Adapts the engine's shape, pose and id types to those of the physics namespace and passes each
 * call on to one CollisionWorld that the backend owns. Shapes and poses are converted on the way
 * in, while ids are cast in both directions. Detection goes through a buffer kept between passes,
 * whose entries are then converted for the caller.
 */
#include "engine/physics_bullet/world_backend.hpp"

#include "engine/physics_bullet/collision_world.hpp"

namespace ga {

namespace {

physics::Shape to_shape(const ColliderShape& s) {
    physics::Shape out;
    // Kinds are matched by name, so the two enums need not share an order or values.
    switch (s.kind) {
        case ColliderShape::Kind::box: out.kind = physics::ShapeKind::box; break;
        case ColliderShape::Kind::sphere: out.kind = physics::ShapeKind::sphere; break;
        case ColliderShape::Kind::capsule: out.kind = physics::ShapeKind::capsule; break;
        case ColliderShape::Kind::cone: out.kind = physics::ShapeKind::cone; break;
    }
    out.center = s.center;
    out.size = s.size;
    out.radius = s.radius;
    out.height = s.height;
    out.direction = s.direction;
    return out;
}

physics::Pose to_pose(const Pose& p) { return {p.position, p.rotation, p.scale}; }

class WorldBackend final : public CollisionBackend {
public:
    // Arenas stand around the origin, a few tens of metres across; the
    // bounds only tune the broadphase.
    WorldBackend() : world_(physics::WorldLimits{{-64, -16, -64}, {64, 48, 64}, 128}) {}

    BodyId add(const ColliderShape& shape, const Pose& pose, bool is_trigger, bool is_static) override {
        return static_cast<BodyId>(world_.add(to_shape(shape), to_pose(pose), is_trigger, is_static));
    }
    void remove(BodyId id) override { world_.remove(to_id(id)); }
    void set_enabled(BodyId id, bool enabled) override { world_.set_enabled(to_id(id), enabled); }
    void set_pose(BodyId id, const Pose& pose) override { world_.set_pose(to_id(id), to_pose(pose)); }
    void detect_entries(std::vector<Entry>& entered) override {
        // Cleared first so that no entry of an earlier pass is reported again; the caller's list
        // is only appended to.
        found_.clear();
        world_.detect_entries(found_);
        for (const physics::TriggerEntry& e : found_)
            entered.push_back(Entry{static_cast<BodyId>(e.trigger), static_cast<BodyId>(e.other)});
    }

private:
    // Zero and negative engine ids become kNoBody instead of being cast into some other body's id.
    static physics::BodyId to_id(BodyId id) { return id > 0 ? static_cast<physics::BodyId>(id) : physics::kNoBody; }
    physics::CollisionWorld world_;
    std::vector<physics::TriggerEntry> found_;
};

}  // namespace

std::unique_ptr<CollisionBackend> make_collision_world_backend() { return std::make_unique<WorldBackend>(); }

}  // namespace ga
