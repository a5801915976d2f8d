// The characters' movement over one navmesh. Internal to ga_nav_recast.
//
// Each agent follows its own polygon corridor (corridor.hpp) toward its
// destination: it steers at the straightened path's next corner,
// turning early toward the one after, slows down over its last two radii,
// changes velocity no faster than its acceleration allows, is pushed apart
// from the agents it overlaps and is kept on the mesh surface.
//
// Characters here chase and grab each other, so nothing steers them around
// one another: no avoidance by velocity sampling (a chaser would sidestep
// the player it wants, and the mesh edge would count as a wall one more
// radius away although the mesh is already eroded by it) and no separation
// force out to a query range (it would hold a chaser off its quarry). Only
// actual overlaps are pushed apart, to the sum of the radii, so bodies never
// pass through each other and come to rest touching.
//
// Arena characters need much less than a general crowd: a handful of them,
// no avoidance, and a navmesh that never changes under them (a bake makes a
// new crowd).
// So a path is planned whole in the update after it is asked for, the
// corners ahead are found again only when the corridor or the agent's
// course changed, there is no wall-segment cache (only avoidance read it),
// and neighbours are found by looking at every other agent.
//
// Same calls, same inputs: bit-identical results. Agents are visited in
// slot order.
#pragma once

#include <array>

#include "engine/nav_recast/corridor.hpp"
#include "engine/nav_recast/nav_query.hpp"
#include "engine/nav_recast/nav_types.hpp"

namespace ga::nav::detail {

enum class Walk : unsigned char {
    kNone,       // no destination: stands (and can still be pushed)
    kRequested,  // a destination asked for; the next update plans the path
    kValid,      // following a planned path, also once arrived
};

struct Walker {
    static constexpr int kMaxCorners = 4;     // asked of the corridor, its start point included
    static constexpr int kMaxNeighbours = 6;  // nearest ones the collision pass looks at

    Walker() = default;
    Walker(const Walker&) = delete;
    Walker& operator=(const Walker&) = delete;

    bool active = false;
    AgentParams params;
    Corridor corridor;
    float pos[3]{};   // where it stands; between updates the corridor's position
    float vel[3]{};   // velocity it moved with in the last update
    float dvel[3]{};  // velocity it wanted in the last update
    Walk walk = Walk::kNone;
    dtPolyRef target_ref = 0;
    float target_pos[3]{};
    bool partial = false;  // the planned path ends short of the target

    // The straightened path ahead as last found (start point pruned).
    float corners[kMaxCorners * 3]{};
    unsigned char corner_flags[kMaxCorners]{};
    int corner_count = 0;
    bool corners_stale = true;

    int neighbours[kMaxNeighbours]{};
    int neighbour_count = 0;
    float disp[3]{};
    bool pushed = false;  // moved by the collision pass in this update
};

class Crowd {
public:
    static constexpr int kMaxAgents = 16;
    // Polygons a path may have. One longer than that is followed as far as
    // it reaches, as if the rest were unreachable.
    static constexpr int kMaxPath = Corridor::kMaxPath;

    // Learns the mesh's flat floors; the crowd then moves agents on `mesh` only.
    void init(const NavMesh& mesh) { flat_.build(mesh); }

    // Joins an agent at `pos` on polygon `ref`, standing, velocity zero.
    // Returns its slot, -1 when every slot is taken.
    int add(dtPolyRef ref, const float* pos, const AgentParams& params);
    void remove(int slot);
    void set_params(int slot, const AgentParams& params) { walkers_[slot].params = params; }

    // A walk to `pos` on polygon `ref`, planned in the next update. Keeps the
    // current velocity.
    void request(int slot, dtPolyRef ref, const float* pos);
    // Moves the end of the walk under way within the polygon it already
    // ends on, keeping the corridor; false if the corridor refused.
    bool slide_target(int slot, const float* pos, NavQuery& query, const NavFilter& filter);
    // Drops the destination and halts at once.
    void stop(int slot);

    const Walker& walker(int slot) const { return walkers_[slot]; }

    // Plans requested paths, steers, moves, separates and keeps every agent
    // on the mesh. dt > 0.
    void update(float dt, NavQuery& query, const NavFilter& filter);

private:
    void plan(Walker& w, NavQuery& query, const NavFilter& filter);
    Walker& walker_at(int index) {
        return walkers_[static_cast<std::size_t>(active_[static_cast<std::size_t>(index)])];
    }
    void find_neighbours(int index);
    void refresh_corners(Walker& w, const NavQuery& query);
    void separate();  // the agents of active_

    std::array<Walker, kMaxAgents> walkers_;
    std::array<int, kMaxAgents> active_{};  // slots in use, ascending; filled by update
    int active_count_ = 0;
    std::array<dtPolyRef, kMaxPath> path_{};  // scratch for planning
    FlatFloors flat_;
};

}  // namespace ga::nav::detail
