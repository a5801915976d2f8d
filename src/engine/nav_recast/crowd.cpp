#include "engine/nav_recast/crowd.hpp"

#include <DetourCommon.h>

#include <cmath>

namespace ga::nav::detail {
namespace {

// A corner this close (on the ground plane) counts as reached.
constexpr float kCornerReached = 0.01f;
// Overlaps are taken out over a few passes, 70 % of each one's half share a
// pass, so that a bunch settles without jitter.
constexpr int kSeparationPasses = 4;
constexpr float kSeparationShare = 0.7f;
// Agents this much farther apart than their radii (centre to centre) cannot
// come to touch before the next update at any speed the game uses.
constexpr float kNeighbourReach = 1.25f;

bool same_ground_point(const float* a, const float* b) { return a[0] == b[0] && a[2] == b[2]; }

// Toward the next corner, bent toward the one after it in proportion to how
// close the next one is, so that the agent turns before it gets there.
// Corners still ahead: none once the end is within reach (it stays in the
// list, for when the agent overshoots or is pushed off it).
int corners_ahead(const Walker& w) {
    if (w.corner_count == 1 && (w.corner_flags[0] & DT_STRAIGHTPATH_END) != 0 &&
        dtVdist2DSqr(&w.corners[0], w.pos) <= dtSqr(kCornerReached)) {
        return 0;
    }
    return w.corner_count;
}

void steer_direction(const Walker& w, int corner_count, float* dir) {
    if (corner_count == 0) {
        dtVset(dir, 0.0f, 0.0f, 0.0f);
        return;
    }
    const float* p0 = &w.corners[0];
    const float* p1 = &w.corners[(corner_count > 1 ? 1 : 0) * 3];
    float dir0[3], dir1[3];
    dtVsub(dir0, p0, w.pos);
    dtVsub(dir1, p1, w.pos);
    dir0[1] = 0.0f;
    dir1[1] = 0.0f;
    const float len0 = dtVlen(dir0);
    const float len1 = dtVlen(dir1);
    if (len1 > 0.001f) dtVscale(dir1, dir1, 1.0f / len1);
    dir[0] = dir0[0] - dir1[0] * len0 * 0.5f;
    dir[1] = 0.0f;
    dir[2] = dir0[2] - dir1[2] * len0 * 0.5f;
    dtVnormalize(dir);
}

// Distance to the end of the path when it is in sight, capped at `range`.
float distance_to_goal(const Walker& w, int corner_count, float range) {
    if (corner_count == 0) return range;
    const int last = corner_count - 1;
    if ((w.corner_flags[last] & DT_STRAIGHTPATH_END) == 0) return range;
    return dtMin(dtVdist2D(w.pos, &w.corners[last * 3]), range);
}

}  // namespace

int Crowd::add(dtPolyRef ref, const float* pos, const AgentParams& params) {
    for (int slot = 0; slot < kMaxAgents; ++slot) {
        Walker& w = walkers_[static_cast<std::size_t>(slot)];
        if (w.active) continue;
        w.active = true;
        w.params = params;
        w.corridor.reset(ref, pos);
        dtVcopy(w.pos, pos);
        dtVset(w.vel, 0.0f, 0.0f, 0.0f);
        dtVset(w.dvel, 0.0f, 0.0f, 0.0f);
        w.walk = Walk::kNone;
        w.target_ref = 0;
        dtVset(w.target_pos, 0.0f, 0.0f, 0.0f);
        w.partial = false;
        w.corner_count = 0;
        w.corners_stale = true;
        w.neighbour_count = 0;
        return slot;
    }
    return -1;
}

void Crowd::remove(int slot) { walkers_[static_cast<std::size_t>(slot)].active = false; }

void Crowd::request(int slot, dtPolyRef ref, const float* pos) {
    Walker& w = walkers_[static_cast<std::size_t>(slot)];
    w.walk = Walk::kRequested;
    w.target_ref = ref;
    dtVcopy(w.target_pos, pos);
}

bool Crowd::slide_target(int slot, const float* pos, NavQuery& query, const NavFilter& filter) {
    Walker& w = walkers_[static_cast<std::size_t>(slot)];
    if (!w.corridor.move_target(pos, query, filter)) return false;
    dtVcopy(w.target_pos, w.corridor.target());
    if (w.corridor.count() == 1 && !w.corners_stale) {
        // In the end's own polygon, which is convex: the end is in sight.
        dtVcopy(w.corners, w.target_pos);
        w.corner_flags[0] = DT_STRAIGHTPATH_END;
        w.corner_count = 1;
    } else {
        w.corners_stale = true;
    }
    return true;
}

void Crowd::stop(int slot) {
    Walker& w = walkers_[static_cast<std::size_t>(slot)];
    w.walk = Walk::kNone;
    w.target_ref = 0;
    dtVset(w.target_pos, 0.0f, 0.0f, 0.0f);
    dtVset(w.vel, 0.0f, 0.0f, 0.0f);
    dtVset(w.dvel, 0.0f, 0.0f, 0.0f);
}

// The whole path in one search, from the polygon the agent stands on. A
// target it cannot reach gets the path to the reachable polygon nearest to
// it, ending at that polygon's point nearest to the target.
void Crowd::plan(Walker& w, NavQuery& query, const NavFilter& filter) {
    const dtPolyRef start = w.corridor.first();
    int count = 0;
    const dtStatus status =
        query.findPath(start, w.target_ref, w.pos, w.target_pos, &filter, path_.data(), &count, kMaxPath);
    float end[3];
    dtVcopy(end, w.target_pos);
    w.partial = false;
    if (dtStatusFailed(status) || count == 0) {
        // No search possible: a path to where it stands.
        path_[0] = start;
        count = 1;
        dtVcopy(end, w.pos);
        w.partial = true;
    } else if (path_[static_cast<std::size_t>(count - 1)] != w.target_ref) {
        w.partial = true;
        float nearest[3];
        if (dtStatusSucceed(
                query.closestPointOnPoly(path_[static_cast<std::size_t>(count - 1)], w.target_pos, nearest, nullptr))) {
            dtVcopy(end, nearest);
        } else {
            path_[0] = start;
            count = 1;
            dtVcopy(end, w.pos);
        }
    }
    w.corridor.set_path(end, path_.data(), count);
    w.walk = Walk::kValid;
    w.corners_stale = true;
}

// The nearest agents (at most kMaxNeighbours) within reach on the ground
// plane whose heights overlap, nearest first.
void Crowd::find_neighbours(int index) {
    Walker& w = walker_at(index);
    const float reach = w.params.radius + kNeighbourReach;
    float distances[Walker::kMaxNeighbours];
    int n = 0;
    for (int k = 0; k < active_count_; ++k) {
        if (k == index) continue;
        const int other = active_[static_cast<std::size_t>(k)];
        const Walker& o = walkers_[static_cast<std::size_t>(other)];
        float diff[3];
        dtVsub(diff, w.pos, o.pos);
        if (std::fabs(diff[1]) >= (w.params.height + o.params.height) / 2.0f) continue;
        diff[1] = 0.0f;
        const float d = dtVlenSqr(diff);
        if (d > dtSqr(reach)) continue;
        int at = n;
        while (at > 0 && d < distances[at - 1]) --at;
        if (at >= Walker::kMaxNeighbours) continue;
        const int last = n < Walker::kMaxNeighbours ? n : Walker::kMaxNeighbours - 1;
        for (int m = last; m > at; --m) {
            distances[m] = distances[m - 1];
            w.neighbours[m] = w.neighbours[m - 1];
        }
        distances[at] = d;
        w.neighbours[at] = other;
        if (n < Walker::kMaxNeighbours) ++n;
    }
    w.neighbour_count = n;
}

// The corners are found again only when the corridor changed or the agent
// did not go where it was steered (pushed, or stopped by the mesh edge):
// otherwise it has been walking straight at the first corner, and the
// straightened path from any point of that walk has the same corners.
void Crowd::refresh_corners(Walker& w, const NavQuery& query) {
    if (!w.corners_stale && w.corner_count > 0 && (w.corner_flags[0] & DT_STRAIGHTPATH_END) == 0 &&
        dtVdist2DSqr(&w.corners[0], w.pos) <= dtSqr(kCornerReached)) {
        w.corners_stale = true;  // at a turn: what lies beyond it is found from here
    }
    if (w.corners_stale) {
        dtPolyRef polys[Walker::kMaxCorners];
        w.corner_count = w.corridor.find_corners(w.corners, w.corner_flags, polys, Walker::kMaxCorners, query);
        w.corners_stale = false;
    }
}

// Pushes overlapping agents apart on the ground plane; exactly coincident
// ones go sideways to their steering, in opposite directions.
void Crowd::separate() {
    for (int pass = 0; pass < kSeparationPasses; ++pass) {
        for (int k = 0; k < active_count_; ++k) {
            const int slot = active_[static_cast<std::size_t>(k)];
            Walker& w = walkers_[static_cast<std::size_t>(slot)];
            dtVset(w.disp, 0.0f, 0.0f, 0.0f);
            float weight = 0.0f;
            for (int m = 0; m < w.neighbour_count; ++m) {
                const int other = w.neighbours[m];
                const Walker& o = walkers_[static_cast<std::size_t>(other)];
                float diff[3];
                dtVsub(diff, w.pos, o.pos);
                diff[1] = 0.0f;
                float dist = dtVlenSqr(diff);
                const float touching = w.params.radius + o.params.radius;
                if (dist > dtSqr(touching)) continue;
                dist = std::sqrt(dist);
                float push;
                if (dist < 0.0001f) {
                    if (slot > other) {
                        dtVset(diff, -w.dvel[2], 0.0f, w.dvel[0]);
                    } else {
                        dtVset(diff, w.dvel[2], 0.0f, -w.dvel[0]);
                    }
                    push = 0.01f;
                } else {
                    push = (1.0f / dist) * ((touching - dist) * 0.5f) * kSeparationShare;
                }
                dtVmad(w.disp, w.disp, diff, push);
                weight += 1.0f;
            }
            if (weight > 0.0001f) dtVscale(w.disp, w.disp, 1.0f / weight);
        }
        for (int k = 0; k < active_count_; ++k) {
            Walker& w = walker_at(k);
            if (w.disp[0] != 0.0f || w.disp[2] != 0.0f) w.pushed = true;
            dtVadd(w.pos, w.pos, w.disp);
        }
    }
}

void Crowd::update(float dt, NavQuery& query, const NavFilter& filter) {
    active_count_ = 0;
    for (int slot = 0; slot < kMaxAgents; ++slot) {
        if (walkers_[static_cast<std::size_t>(slot)].active) active_[static_cast<std::size_t>(active_count_++)] = slot;
    }
    for (int k = 0; k < active_count_; ++k) {
        Walker& w = walker_at(k);
        if (w.walk == Walk::kRequested) plan(w, query, filter);
    }
    bool any_near = false;
    for (int k = 0; k < active_count_; ++k) {
        find_neighbours(k);
        any_near = any_near || walker_at(k).neighbour_count > 0;
    }

    // Steer and move.
    for (int k = 0; k < active_count_; ++k) {
        Walker& w = walker_at(k);
        w.pushed = false;
        float dvel[3] = {0.0f, 0.0f, 0.0f};
        if (w.walk == Walk::kValid) {
            refresh_corners(w, query);
            const int ahead = corners_ahead(w);
            steer_direction(w, ahead, dvel);
            const float slow_down = w.params.radius * 2.0f;
            dtVscale(dvel, dvel, w.params.max_speed * distance_to_goal(w, ahead, slow_down) / slow_down);
        }
        dtVcopy(w.dvel, dvel);
        const float max_change = w.params.max_acceleration * dt;
        float change[3];
        dtVsub(change, w.dvel, w.vel);
        const float size = dtVlen(change);
        if (size > max_change) dtVscale(change, change, max_change / size);
        dtVadd(w.vel, w.vel, change);
        if (dtVlen(w.vel) > 0.0001f) {
            dtVmad(w.pos, w.pos, w.vel, dt);
        } else {
            dtVset(w.vel, 0.0f, 0.0f, 0.0f);
        }
    }

    if (any_near) separate();

    // Back onto the mesh surface, the corridor following.
    for (int k = 0; k < active_count_; ++k) {
        Walker& w = walker_at(k);
        if (!same_ground_point(w.pos, w.corridor.pos())) {
            const dtPolyRef first = w.corridor.first();
            const int count = w.corridor.count();
            float wanted[3];
            dtVcopy(wanted, w.pos);
            w.corridor.move_position(wanted, query, filter, flat_);
            dtVcopy(w.pos, w.corridor.pos());
            if (w.pushed || w.corner_count == 0 || first != w.corridor.first() || count != w.corridor.count() ||
                !same_ground_point(w.pos, wanted)) {
                w.corners_stale = true;
            }
        } else {
            dtVcopy(w.pos, w.corridor.pos());
        }
        if (w.walk == Walk::kNone && w.corridor.count() > 1) {
            w.corridor.reset(w.corridor.first(), w.pos);
            w.partial = false;
        }
    }
}

}  // namespace ga::nav::detail
