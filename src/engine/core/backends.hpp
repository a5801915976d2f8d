// What the engine core needs from its backends. Each scene gets its own
// collision world and navigation world; the audio device (its interface in
// engine/audio_openal/device.hpp) belongs to the engine instance. Real backends live beside core (physics_bullet,
// nav_recast, audio_openal); null ones (headless/) stand in where a test or
// tool needs none.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/maths.hpp"
#include "platform/physics.hpp"

namespace ga {

// ---- collision ----------------------------------------------------------

struct ColliderShape {
    using Kind = Collider::Shape;
    Kind kind = Kind::box;
    Vec3 center{};
    Vec3 size{1, 1, 1};
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
};

struct Pose {
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
};

class CollisionBackend {
public:
    using BodyId = std::int64_t;
    struct Entry {
        BodyId trigger;
        BodyId other;
    };
    virtual ~CollisionBackend() = default;
    virtual BodyId add(const ColliderShape& shape, const Pose& pose, bool is_trigger, bool is_static) = 0;
    virtual void remove(BodyId id) = 0;
    virtual void set_enabled(BodyId id, bool enabled) = 0;
    virtual void set_pose(BodyId id, const Pose& pose) = 0;
    // Pairs that started overlapping since the previous call, in a fixed order.
    virtual void detect_entries(std::vector<Entry>& entered) = 0;
};

// What a backend caches for a whole game instance, across its scenes (the
// navigation backend's finished bakes). Held by the engine and by the
// backends that use it; only the backend that made it knows what is inside.
class BackendCache {
public:
    virtual ~BackendCache() = default;
};

// ---- navigation ---------------------------------------------------------

struct NavGeometry {
    std::vector<Vec3> vertices;
    std::vector<std::uint32_t> indices;
    int area = 0;  // -1: solid obstacle
};

struct NavBakeSettings {
    float cell_size = 0.15f;
    float cell_height = 0.05f;
    float agent_radius = 0.3f;
    float agent_height = 1.2f;
    float agent_max_climb = 0.25f;
    float agent_max_slope_deg = 45.0f;
};

struct NavAgentParams {
    float radius = 0.3f;
    float height = 1.2f;
    float max_speed = 3.5f;
    float max_acceleration = 8.0f;
};

class NavBackend {
public:
    using AgentId = int;
    virtual ~NavBackend() = default;
    virtual bool bake(std::span<const NavGeometry> meshes, const NavBakeSettings& settings, std::string& error) = 0;
    virtual bool has_mesh() const = 0;
    virtual std::optional<Vec3> nearest_point(const Vec3& p, float max_distance, std::uint32_t area_mask) const = 0;
    virtual AgentId add_agent(const Vec3& position, const NavAgentParams& params) = 0;
    virtual void remove_agent(AgentId id) = 0;
    virtual void set_params(AgentId id, const NavAgentParams& params) = 0;
    virtual bool set_destination(AgentId id, const Vec3& target) = 0;
    virtual bool path_pending(AgentId id) const = 0;
    virtual void warp(AgentId id, const Vec3& position) = 0;
    // Game code put the agent's object at `position` this frame: the next
    // update leaves it exactly there and pushes no other agent off it; it
    // rejoins the crowd at the update after. Drops its path.
    virtual void hold(AgentId id, const Vec3& position) = 0;
    virtual Vec3 position(AgentId id) const = 0;
    virtual Vec3 velocity(AgentId id) const = 0;
    // position(), velocity() and path_pending() in one call, as the engine
    // reads them for every agent after each update.
    struct AgentState {
        Vec3 position;
        Vec3 velocity;
        bool path_pending = false;
    };
    virtual AgentState state(AgentId id) const { return {position(id), velocity(id), path_pending(id)}; }
    virtual void update(float dt) = 0;
    // Called once, right after the backend is made for a scene, with the
    // engine's navigation cache: empty at first, afterwards whatever a backend
    // of this engine left there. A backend may reuse what it finds (a bake of
    // the same geometry) as long as that changes no result.
    virtual void share_cache(std::shared_ptr<BackendCache>& cache) { (void)cache; }
};

// Makers of per-scene worlds, chosen when the engine starts.
struct BackendFactory {
    std::unique_ptr<CollisionBackend> (*make_collision)() = nullptr;
    std::unique_ptr<NavBackend> (*make_nav)() = nullptr;
};

}  // namespace ga
