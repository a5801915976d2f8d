/*
 * Forwards the core's navigation calls to one NavWorld it owns, converting parameter, geometry and
 * state structs on the way. Only bake and share_cache do more than that: share_cache attaches a
 * cache of finished bakes, and bake passes it on to the world. A bake profits from the cache only
 * if share_cache ran before it; without one it still runs, just uncached.
 */
#include "engine/nav_recast/recast_nav_backend.hpp"

#include "engine/nav_recast/bake_cache.hpp"
#include "engine/nav_recast/nav_world.hpp"

namespace ga {

namespace {

// Filled by position, so this order must follow the field order of nav::AgentParams; swapping two
// fields of the same type there would still compile and mix up the values.
nav::AgentParams to_nav(const NavAgentParams& p) { return {p.radius, p.height, p.max_speed, p.max_acceleration}; }

// The engine-wide cache: finished bakes, reused when a scene bakes geometry
// baked before (an arena played again).
struct BakeCacheOfEngine final : BackendCache {
    nav::BakeCache bakes;
};

class RecastNavBackend final : public NavBackend {
public:
    bool bake(std::span<const NavGeometry> meshes, const NavBakeSettings& s, std::string& error) override {
        std::vector<nav::AreaMesh> in;
        in.reserve(meshes.size());
        // Every negative area becomes an obstacle here, so -5 is accepted as kNotWalkable instead
        // of failing the bake's area check.
        for (const NavGeometry& g : meshes)
            in.push_back(nav::AreaMesh{g.vertices, g.indices, g.area < 0 ? nav::kNotWalkable : g.area});
        // Settings not copied below, such as the partition, keep the defaults of
        // nav::BakeSettings.
        nav::BakeSettings b;
        b.cell_size = s.cell_size;
        b.cell_height = s.cell_height;
        b.agent_radius = s.agent_radius;
        b.agent_height = s.agent_height;
        b.agent_max_climb = s.agent_max_climb;
        b.agent_max_slope_deg = s.agent_max_slope_deg;
        return world_.bake(in, b, error, cache_ ? &cache_->bakes : nullptr);
    }
    // The first backend to arrive with an empty pointer creates the cache in the caller's slot,
    // and later ones handed the same pointer join it. Shared ownership keeps the bakes alive while
    // a backend still uses them.
    void share_cache(std::shared_ptr<BackendCache>& cache) override {
        if (!cache) cache = std::make_shared<BakeCacheOfEngine>();
        cache_ = std::dynamic_pointer_cast<BakeCacheOfEngine>(cache);  // null: another backend's, left alone
    }
    bool has_mesh() const override { return world_.has_mesh(); }
    std::optional<Vec3> nearest_point(const Vec3& p, float max_distance, std::uint32_t area_mask) const override {
        return world_.nearest_point(p, max_distance, area_mask);
    }
    AgentId add_agent(const Vec3& position, const NavAgentParams& params) override {
        return world_.add_agent(position, to_nav(params));
    }
    void remove_agent(AgentId id) override { world_.remove_agent(id); }
    void set_params(AgentId id, const NavAgentParams& params) override { world_.set_params(id, to_nav(params)); }
    bool set_destination(AgentId id, const Vec3& target) override { return world_.set_destination(id, target); }
    bool path_pending(AgentId id) const override { return world_.path_pending(id); }
    void warp(AgentId id, const Vec3& position) override { world_.warp(id, position); }
    void hold(AgentId id, const Vec3& position) override { world_.hold(id, position); }
    Vec3 position(AgentId id) const override { return world_.position(id); }
    Vec3 velocity(AgentId id) const override { return world_.velocity(id); }
    AgentState state(AgentId id) const override {
        const nav::NavWorld::AgentState s = world_.state(id);
        return {s.position, s.velocity, s.path_pending};
    }
    void update(float dt) override { world_.update(dt); }

private:
    nav::NavWorld world_;
    std::shared_ptr<BakeCacheOfEngine> cache_;
};

}  // namespace

std::unique_ptr<NavBackend> make_recast_nav_backend() { return std::make_unique<RecastNavBackend>(); }

}  // namespace ga
