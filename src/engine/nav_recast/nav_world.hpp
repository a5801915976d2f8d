// The navigation of one arena: a navmesh baked from the arena's triangles
// with Recast, queried with Detour, and up to kMaxAgents characters moved over
// it along Detour path corridors (see crowd.hpp).
//
// A NavWorld owns everything it uses (no globals, no threads, no clock):
// several can live side by side in one process, and the same calls with the
// same inputs give bit-identical positions. Not thread-safe; one owner. The
// web build compiles the same world over the @recast-navigation package's
// Recast and Detour (nav_query.hpp, engine/nav_web), with the same results.
//
// Area types: game area type a (0 .. kMaxAreaType) is Recast area a + 1,
// because Recast reserves area 0 (RC_NULL_AREA) for "not walkable". Every
// navmesh polygon of area type a carries the Detour flag 1 << a, so an area
// mask is exactly the include-flags of a dtQueryFilter. Where walkable
// surfaces of two types coincide (within agent_max_climb in height), the
// higher type wins, so a patch laid on a floor re-types that part of it.
//
// Agents are handles into the NavWorld and survive re-baking. Agents walk
// every area type.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>

#include "engine/nav_recast/nav_types.hpp"

namespace ga::nav {

class BakeCache;

class NavWorld {
public:
    // Most agents one world moves at a time; add_agent refuses more.
    static constexpr int kMaxAgents = 16;
    // add_agent and warp snap onto the nearest mesh point within this
    // distance; farther from the mesh the agent stays put and does not move.
    static constexpr float kAgentSnapDistance = 2.0f;

    NavWorld();
    ~NavWorld();
    NavWorld(NavWorld&&) noexcept;
    NavWorld& operator=(NavWorld&&) noexcept;
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    // Builds the navmesh (a single tile) from `meshes`. On failure returns
    // false, puts a readable reason in `error` and leaves the world exactly as
    // it was (old mesh and agents untouched). On success, existing agents are
    // re-added where they stand, snapped onto the new mesh; a destination
    // they were walking to is requested again, so they are path-pending and
    // their velocity restarts from zero.
    //
    // With a cache, a bake of meshes and settings the cache has seen loads
    // the tile cached there instead of running Recast (the same navmesh, byte
    // for byte), and a new bake is stored in it.
    bool bake(std::span<const AreaMesh> meshes, const BakeSettings& settings, std::string& error,
              BakeCache* cache = nullptr);
    bool has_mesh() const;

    // Nearest mesh point to p within `max_distance` (a true distance, not a
    // box) on a polygon whose area type a has bit (1 << a) in `area_mask`;
    // bits above kMaxAreaType are ignored. nullopt if there is none, if there
    // is no mesh, or for a negative or non-finite distance. Costs about
    // 0.6 us for a distance of 1 unit on a 26 x 26 arena.
    std::optional<ga::Vec3> nearest_point(ga::Vec3 p, float max_distance, std::uint32_t area_mask = kAllAreas) const;

    // Adds an agent at `position`, snapped onto the mesh. Without a mesh (or
    // with none within kAgentSnapDistance) it waits where it is, never moves
    // and is never path-pending, until a bake or a warp puts it on a mesh.
    // Returns kInvalidAgent when kMaxAgents agents exist already.
    AgentId add_agent(ga::Vec3 position, const AgentParams& params);
    // Unknown ids are ignored.
    void remove_agent(AgentId id);
    // Takes effect on the next update; does not disturb the current path.
    // Negative speeds are treated as 0, radius and height at least 0.01.
    void set_params(AgentId id, const AgentParams& params);

    // Where a walk to `target` ends, wherever the target lies: the mesh
    // point straight below it (the highest walkable surface at or below it;
    // one within the walkable climb above counts as at it), else straight
    // above it (the lowest), else the mesh point nearest to it on the ground
    // plane, however far. A touch far above the floor, under it or beyond a
    // wall therefore still names a point to walk to. nullopt only without a
    // mesh or for a non-finite target. Costs a few microseconds when the
    // target lies over the mesh, more the farther beside it.
    std::optional<ga::Vec3> destination_point(ga::Vec3 target) const;

    // Starts a walk to destination_point(target). False (and nothing
    // changes) if the agent is not on a mesh, or the target names no point.
    // An unreachable point (on a disconnected floor) is accepted: the agent
    // walks as near as it can. A held agent (see hold) is sent there when it
    // rejoins the crowd.
    bool set_destination(AgentId id, ga::Vec3 target);
    // A move request the crowd has not planned yet: true from set_destination
    // until the next update has computed the path, and while a held agent
    // waits to rejoin with one.
    bool path_pending(AgentId id) const;
    // The agent has a planned path (also after arriving, until stop).
    bool has_path(AgentId id) const;
    // The planned path ends short of the destination because it cannot be reached.
    bool path_partial(AgentId id) const;
    // Drops the destination and halts at once (velocity becomes zero).
    void stop(AgentId id);
    // Teleports to `position` snapped onto the mesh; keeps the params, drops
    // the current path, velocity becomes zero.
    void warp(AgentId id, ga::Vec3 position);
    // Game code has put the agent's character at `position` (a pull, a
    // scripted move). Until the next update is done the agent stands exactly
    // there, unsnapped, out of the crowd: that update neither moves it nor
    // pushes anyone off it, so a character drawn onto another one lands where
    // it was put and the other stays where it stood. The first update not
    // preceded by another hold puts it back into the crowd, snapped onto the
    // mesh as warp does. Drops the current path; velocity becomes zero.
    void hold(AgentId id, ga::Vec3 position);

    // Position on the mesh (or where it waits, when off the mesh); the zero
    // vector for unknown ids.
    ga::Vec3 position(AgentId id) const;
    // Units per second; zero for unknown or waiting agents.
    ga::Vec3 velocity(AgentId id) const;
    int agent_count() const;

    // position(), velocity() and path_pending() from one look-up.
    struct AgentState {
        ga::Vec3 position;
        ga::Vec3 velocity;
        bool path_pending = false;
    };
    AgentState state(AgentId id) const;

    // Advances the crowd by dt seconds: returns
    // agents held before the last update to the crowd, plans pending paths,
    // steers, moves agents along the mesh surface and pushes overlapping
    // agents apart. dt <= 0 does nothing.
    void update(float dt);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ga::nav
