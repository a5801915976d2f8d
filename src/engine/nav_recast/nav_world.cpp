#include "engine/nav_recast/nav_world.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/nav_recast/area_mapping.hpp"
#include "engine/nav_recast/bake_cache.hpp"
#include "engine/nav_recast/crowd.hpp"
#include "engine/nav_recast/crowd_tuning.hpp"
#include "engine/nav_recast/mesh_point_search.hpp"
#include "engine/nav_recast/nav_query.hpp"
#include "engine/nav_recast/recast_bake.hpp"

namespace ga::nav {
namespace {

using detail::Crowd;
using detail::MeshPoint;
using detail::NavFilter;
using detail::NavQuery;
using detail::Walk;
using detail::Walker;

static_assert(Crowd::kMaxAgents == NavWorld::kMaxAgents);

// Search-node budget of the world's query object: enough for a whole path
// across the largest single-tile arena (nearest-point lookups use none).
constexpr int kQueryNodes = 4096;

bool finite(const ga::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Detour's nearest-polygon search looks in a box; the box of half extents r
// contains the ball of radius r, so keeping only hits within r makes it a
// true distance query.
std::optional<MeshPoint> nearest_on_mesh(const NavQuery& query, const ga::Vec3& p, float max_distance,
                                         const NavFilter& filter) {
    if (!finite(p) || !std::isfinite(max_distance) || max_distance < 0.0f) {
        return std::nullopt;
    }
    const float half_extents[3] = {max_distance, max_distance, max_distance};
    const float centre[3] = {p.x, p.y, p.z};
    float point[3] = {p.x, p.y, p.z};
    MeshPoint hit;
    const dtStatus status = query.findNearestPoly(centre, half_extents, &filter, &hit.ref, point);
    if (dtStatusFailed(status) || hit.ref == 0) {
        return std::nullopt;
    }
    hit.point = {point[0], point[1], point[2]};
    if (!(ga::distance(hit.point, p) <= max_distance)) {
        return std::nullopt;
    }
    return hit;
}

}  // namespace

struct NavWorld::State {
    struct Agent {
        AgentId id = kInvalidAgent;
        AgentParams params;
        ga::Vec3 waiting_position;  // where it stands while off the mesh or held
        int crowd_index = -1;       // slot in `crowd`, -1 while off the mesh or held
        // Put somewhere by code (hold): out of the crowd until an update
        // begins that no hold came before.
        bool held = false;
        bool held_since_update = false;
        std::optional<ga::Vec3> target_after_hold;  // a walk asked for while held
        // Its walk's end slid within the polygon it ends on since the last
        // update: pending until then, like a request the crowd serves there.
        bool target_slid = false;
    };

    detail::NavMeshOwner mesh;
    detail::NavQueryOwner query;
    std::unique_ptr<Crowd> crowd;
    detail::VerticalLineIndex lines;  // of `mesh`
    NavFilter filter;                 // every area type, each costing its length
    std::vector<Agent> agents;        // ascending id, so every walk over them is in a fixed order
    AgentId next_id = 0;

    Agent* find(AgentId id) {
        auto it = std::lower_bound(agents.begin(), agents.end(), id,
                                   [](const Agent& a, AgentId wanted) { return a.id < wanted; });
        return it != agents.end() && it->id == id ? &*it : nullptr;
    }
    const Agent* find(AgentId id) const { return const_cast<State*>(this)->find(id); }

    const Walker* crowd_agent(const Agent& a) const {
        return a.crowd_index >= 0 ? &crowd->walker(a.crowd_index) : nullptr;
    }

    ga::Vec3 position_of(const Agent& a) const {
        if (const Walker* c = crowd_agent(a)) {
            return {c->pos[0], c->pos[1], c->pos[2]};
        }
        return a.waiting_position;
    }

    // Joins the crowd at the mesh point nearest `position`, or waits there
    // off the mesh when there is none.
    void place(Agent& a, const ga::Vec3& position) {
        a.crowd_index = -1;
        a.waiting_position = position;
        if (!crowd) {
            return;
        }
        const auto hit = nearest_on_mesh(*query, position, kAgentSnapDistance, filter);
        if (!hit) {
            return;
        }
        const float at[3] = {hit->point.x, hit->point.y, hit->point.z};
        a.crowd_index = crowd->add(hit->ref, at, a.params);
        a.waiting_position = hit->point;
    }

    void leave_crowd(Agent& a) {
        a.target_slid = false;
        if (a.crowd_index >= 0) {
            a.waiting_position = position_of(a);
            crowd->remove(a.crowd_index);
            a.crowd_index = -1;
        }
    }

    // Where a walk to `target` ends: the mesh point under or over it, else
    // the one nearest to it on the ground plane.
    std::optional<MeshPoint> resolve(const ga::Vec3& target) const {
        if (!crowd) {
            return std::nullopt;
        }
        if (auto hit = lines.on_vertical_line(*query, target, filter)) {
            return hit;
        }
        return detail::horizontally_nearest(*query, target, filter);
    }

    bool request_target(Agent& a, const ga::Vec3& target) {
        if (a.crowd_index < 0) {
            return false;
        }
        const auto hit = resolve(target);
        if (!hit) {
            return false;
        }
        const float at[3] = {hit->point.x, hit->point.y, hit->point.z};
        // A walk under way whose end only slides within the polygon it
        // already ends on keeps its corridor: the path found for it still
        // leads there. (The crowd would plan the whole path again, and a
        // steering finger asks every physics step.)
        if (const Walker* c = crowd_agent(a);
            c->walk == Walk::kValid && !c->partial && c->target_ref == hit->ref && c->corridor.last() == hit->ref) {
            if (crowd->slide_target(a.crowd_index, at, *query, filter)) {
                a.target_slid = true;
                return true;
            }
        }
        crowd->request(a.crowd_index, hit->ref, at);
        return true;
    }

    void rejoin(Agent& a) {
        a.held = false;
        place(a, a.waiting_position);
        if (a.target_after_hold) {
            request_target(a, *a.target_after_hold);
            a.target_after_hold.reset();
        }
    }
};

NavWorld::NavWorld() : state_(std::make_unique<State>()) {}
NavWorld::~NavWorld() = default;
NavWorld::NavWorld(NavWorld&&) noexcept = default;
NavWorld& NavWorld::operator=(NavWorld&&) noexcept = default;

bool NavWorld::bake(std::span<const AreaMesh> meshes, const BakeSettings& settings, std::string& error,
                    BakeCache* cache) {
    error.clear();
    std::string key;
    const std::vector<unsigned char>* cached = nullptr;
    if (cache != nullptr) {
        key = BakeCache::key_of(meshes, settings);
        cached = cache->find(key);
    }
    std::vector<unsigned char> tile;
    if (cached == nullptr) {
        tile = detail::bake_tile(meshes, settings, error);
        if (tile.empty()) return false;
    }
    detail::NavMeshOwner mesh;
    detail::NavQueryOwner query;
    if (!detail::load_navmesh(cached != nullptr ? *cached : tile, kQueryNodes, mesh, query, error)) {
        return false;
    }
    if (cache != nullptr && cached == nullptr) cache->store(std::move(key), std::move(tile));
    auto crowd = std::make_unique<Crowd>();
    crowd->init(*mesh);

    // Remember where everyone stands and heads before the old crowd goes.
    State& s = *state_;
    std::vector<std::optional<ga::Vec3>> destinations;
    destinations.reserve(s.agents.size());
    for (State::Agent& a : s.agents) {
        std::optional<ga::Vec3> destination;
        if (const Walker* c = s.crowd_agent(a); c != nullptr && c->walk != Walk::kNone) {
            destination = ga::Vec3{c->target_pos[0], c->target_pos[1], c->target_pos[2]};
        }
        destinations.push_back(destination);
        a.waiting_position = s.position_of(a);
        a.crowd_index = -1;
    }

    // The crowd refers to the mesh and the query to both: drop in that order.
    s.lines.build(*mesh);
    s.crowd = std::move(crowd);
    s.query = std::move(query);
    s.mesh = std::move(mesh);

    for (std::size_t i = 0; i < s.agents.size(); ++i) {
        State::Agent& a = s.agents[i];
        if (a.held) {
            continue;  // rejoins on the new mesh at its time
        }
        s.place(a, a.waiting_position);
        if (destinations[i]) {
            s.request_target(a, *destinations[i]);
        }
    }
    return true;
}

bool NavWorld::has_mesh() const { return state_->mesh != nullptr; }

std::optional<ga::Vec3> NavWorld::nearest_point(ga::Vec3 p, float max_distance, std::uint32_t area_mask) const {
    if (!state_->query) {
        return std::nullopt;
    }
    NavFilter filter;
    filter.setIncludeFlags(detail::include_flags(area_mask));
    filter.setExcludeFlags(0);
    const auto hit = nearest_on_mesh(*state_->query, p, max_distance, filter);
    if (!hit) {
        return std::nullopt;
    }
    return hit->point;
}

std::optional<ga::Vec3> NavWorld::destination_point(ga::Vec3 target) const {
    const auto hit = state_->resolve(target);
    if (!hit) {
        return std::nullopt;
    }
    return hit->point;
}

AgentId NavWorld::add_agent(ga::Vec3 position, const AgentParams& params) {
    State& s = *state_;
    if (static_cast<int>(s.agents.size()) >= kMaxAgents) {
        return kInvalidAgent;
    }
    State::Agent a;
    a.id = s.next_id++;
    a.params = detail::sanitized(params);
    s.place(a, position);
    s.agents.push_back(a);
    return a.id;
}

void NavWorld::remove_agent(AgentId id) {
    State& s = *state_;
    State::Agent* a = s.find(id);
    if (a == nullptr) {
        return;
    }
    s.leave_crowd(*a);
    s.agents.erase(s.agents.begin() + (a - s.agents.data()));
}

void NavWorld::set_params(AgentId id, const AgentParams& params) {
    State::Agent* a = state_->find(id);
    if (a == nullptr) {
        return;
    }
    a->params = detail::sanitized(params);
    if (a->crowd_index >= 0) {
        state_->crowd->set_params(a->crowd_index, a->params);
    }
}

bool NavWorld::set_destination(AgentId id, ga::Vec3 target) {
    State& s = *state_;
    State::Agent* a = s.find(id);
    if (a == nullptr) {
        return false;
    }
    if (a->held) {
        if (!s.resolve(target)) {
            return false;
        }
        a->target_after_hold = target;
        return true;
    }
    return s.request_target(*a, target);
}

bool NavWorld::path_pending(AgentId id) const {
    const State::Agent* a = state_->find(id);
    if (a != nullptr && a->held) {
        return a->target_after_hold.has_value();
    }
    const Walker* c = a != nullptr ? state_->crowd_agent(*a) : nullptr;
    return c != nullptr && (a->target_slid || c->walk == Walk::kRequested);
}

bool NavWorld::has_path(AgentId id) const {
    const State::Agent* a = state_->find(id);
    const Walker* c = a != nullptr ? state_->crowd_agent(*a) : nullptr;
    return c != nullptr && c->walk == Walk::kValid;
}

bool NavWorld::path_partial(AgentId id) const {
    const State::Agent* a = state_->find(id);
    const Walker* c = a != nullptr ? state_->crowd_agent(*a) : nullptr;
    return c != nullptr && c->walk == Walk::kValid && c->partial;
}

void NavWorld::stop(AgentId id) {
    State::Agent* a = state_->find(id);
    if (a != nullptr) {
        a->target_after_hold.reset();
        a->target_slid = false;
    }
    if (a == nullptr || a->crowd_index < 0) {
        return;
    }
    state_->crowd->stop(a->crowd_index);
}

void NavWorld::warp(AgentId id, ga::Vec3 position) {
    State::Agent* a = state_->find(id);
    if (a == nullptr) {
        return;
    }
    // Leaving and re-joining resets the corridor, the target and the
    // velocity in one go; the crowd has no cheaper "teleport".
    a->held = false;
    a->target_after_hold.reset();
    state_->leave_crowd(*a);
    state_->place(*a, position);
}

void NavWorld::hold(AgentId id, ga::Vec3 position) {
    State::Agent* a = state_->find(id);
    if (a == nullptr) {
        return;
    }
    state_->leave_crowd(*a);
    a->waiting_position = position;
    a->held = true;
    a->held_since_update = true;
    a->target_after_hold.reset();
}

ga::Vec3 NavWorld::position(AgentId id) const {
    const State::Agent* a = state_->find(id);
    return a != nullptr ? state_->position_of(*a) : ga::Vec3{};
}

ga::Vec3 NavWorld::velocity(AgentId id) const {
    const State::Agent* a = state_->find(id);
    const Walker* c = a != nullptr ? state_->crowd_agent(*a) : nullptr;
    return c != nullptr ? ga::Vec3{c->vel[0], c->vel[1], c->vel[2]} : ga::Vec3{};
}

NavWorld::AgentState NavWorld::state(AgentId id) const {
    const State::Agent* a = state_->find(id);
    if (a == nullptr) return {};
    const Walker* c = state_->crowd_agent(*a);
    if (c == nullptr) return {a->waiting_position, {}, false};
    return {{c->pos[0], c->pos[1], c->pos[2]},
            {c->vel[0], c->vel[1], c->vel[2]},
            a->target_slid || c->walk == Walk::kRequested};
}

int NavWorld::agent_count() const { return static_cast<int>(state_->agents.size()); }

void NavWorld::update(float dt) {
    State& s = *state_;
    if (!s.crowd || !std::isfinite(dt) || dt <= 0.0f) {
        return;
    }
    for (State::Agent& a : s.agents) {
        if (a.held && !a.held_since_update) {
            s.rejoin(a);
        }
    }
    s.crowd->update(dt, *s.query, s.filter);
    for (State::Agent& a : s.agents) {
        a.held_since_update = false;
        a.target_slid = false;
    }
}

}  // namespace ga::nav
