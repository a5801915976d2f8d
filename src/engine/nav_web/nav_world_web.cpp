// NavWorld for the web build: the native world's agents' bookkeeping
// (snapping, holds, re-requests across bakes) and its crowd (crowd.cpp,
// compiled here over the package's navmesh query, engine/nav_web/web_query.hpp),
// with Recast's bake, the nearest-point searches and Detour's queries run by
// @recast-navigation through nav_web.js. Agent state lives in C++: reading it
// never leaves our module.
#include "engine/nav_recast/nav_world.hpp"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/nav_recast/area_mapping.hpp"
#include "engine/nav_recast/bake_cache.hpp"
#include "engine/nav_recast/crowd.hpp"
#include "engine/nav_recast/crowd_tuning.hpp"
#include "engine/nav_web/bake_plan.hpp"
#include "engine/nav_web/web_query.hpp"

// ---- the calls into nav_web.js ------------------------------------------

// clang-format off
EM_JS(int, ga_nav_world_make, (), { return gaNav.makeWorld(); });
EM_JS(void, ga_nav_world_drop, (int world), { gaNav.dropWorld(world); });

// Runs Recast; the tile's size (then ga_nav_take_tile) or -1 (then ga_nav_take_error).
EM_JS(int, ga_nav_bake_tile,
      (const float* config, const float* vertices, int vertex_floats, const int* triangles, int triangle_ints,
       const unsigned char* areas, int area_count, const int* obstacles, int obstacle_ints),
      {
          var plan = new gaNav.Plan(HEAPF32.subarray(config >> 2, (config >> 2) + 24));
          var result = gaNav.bakeTile(plan, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + vertex_floats),
                                      HEAP32.subarray(triangles >> 2, (triangles >> 2) + triangle_ints),
                                      HEAPU8.subarray(areas, areas + area_count),
                                      HEAP32.subarray(obstacles >> 2, (obstacles >> 2) + obstacle_ints));
          if (result instanceof Uint8Array) {
              gaNav.lastTile = result;
              return result.length;
          }
          gaNav.lastError = result;
          return -1;
      });
EM_JS(void, ga_nav_take_tile, (unsigned char* out), {
    HEAPU8.set(gaNav.lastTile, out);
    gaNav.lastTile = null;
});
EM_JS(int, ga_nav_error_size, (), { return lengthBytesUTF8(gaNav.lastError || "") + 1; });
EM_JS(void, ga_nav_take_error, (char* out, int size), {
    stringToUTF8(gaNav.lastError || "", out, size);
    gaNav.lastError = "";
});

// Makes the world's next navmesh and query from tile bytes; the bits of a
// polygon index in its polygon refs, or -1 with the reason for
// ga_nav_take_error.
EM_JS(int, ga_nav_load_next, (int world, const unsigned char* tile, int size), {
    var made = gaNav.loadNext(world, HEAPU8.slice(tile, tile + size));
    if (typeof made === 'string') {
        gaNav.lastError = made;
        return -1;
    }
    return made;
});
EM_JS(void, ga_nav_commit, (int world), { gaNav.commit(world); });

// Nearest polygon point within a box of half size `half` through the world's
// filter (mask < 0) or one passing exactly `mask`; out: ref, x, y, z.
EM_JS(int, ga_nav_nearest, (int world, float x, float y, float z, float half, int mask, double* out), {
    var m = gaNav.mesh(world);
    var filter = m.filter;
    if (mask >= 0) {
        m.maskFilter.setIncludeFlags(mask);
        filter = m.maskFilter;
    }
    var ref = gaNav.nearestPoly(m, [ x, y, z ], [ half, half, half ], filter);
    if (!ref) return 0;
    var o = out >> 3;
    HEAPF64[o] = ref;
    HEAPF64[o + 1] = m.point.x;
    HEAPF64[o + 2] = m.point.y;
    HEAPF64[o + 3] = m.point.z;
    return 1;
});

// Where a walk to p ends (see NavWorld::destination_point); out as above.
EM_JS(int, ga_nav_resolve, (int world, float x, float y, float z, double* out), {
    var m = gaNav.mesh(world);
    var r = [ 0, 0, 0, 0 ];
    var p = [ x, y, z ];
    if (!gaNav.onVerticalLine(m, p, r) && !gaNav.horizontallyNearest(m, p, r)) return 0;
    HEAPF64.set(r, out >> 3);
    return 1;
});
// clang-format on

namespace ga::nav {
namespace {

using detail::Crowd;
using detail::Walk;
using detail::Walker;

static_assert(Crowd::kMaxAgents == NavWorld::kMaxAgents);

bool finite(const ga::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

struct MeshPoint {
    dtPolyRef ref = 0;
    ga::Vec3 point;
};

MeshPoint mesh_point(const double out[4]) {
    return {static_cast<dtPolyRef>(out[0]),
            {static_cast<float>(out[1]), static_cast<float>(out[2]), static_cast<float>(out[3])}};
}

std::string take_error() {
    std::string text(static_cast<std::size_t>(ga_nav_error_size()), '\0');
    ga_nav_take_error(text.data(), static_cast<int>(text.size()));
    text.resize(text.find('\0'));
    return text;
}

std::vector<unsigned char> bake_tile(std::span<const AreaMesh> meshes, const BakeSettings& settings,
                                     std::string& error) {
    web::BakePlan plan;
    if (!web::plan_bake(meshes, settings, plan, error)) return {};
    const int size = ga_nav_bake_tile(plan.config, plan.vertices.data(), static_cast<int>(plan.vertices.size()),
                                      plan.triangles.data(), static_cast<int>(plan.triangles.size()), plan.areas.data(),
                                      static_cast<int>(plan.areas.size()), plan.obstacles.data(),
                                      static_cast<int>(plan.obstacles.size()));
    if (size < 0) {
        error = take_error();
        return {};
    }
    std::vector<unsigned char> tile(static_cast<std::size_t>(size));
    ga_nav_take_tile(tile.data());
    return tile;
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

    int world = ga_nav_world_make();
    // The current mesh as the crowd reads it, its query (the package's, of
    // `world`'s current mesh) and the crowd; all null before the first bake.
    std::unique_ptr<web::TileMesh> mesh;
    std::unique_ptr<web::NavQuery> query;
    std::unique_ptr<Crowd> crowd;
    web::QueryFilter filter;    // every area type, each costing its length
    std::vector<Agent> agents;  // ascending id, so every walk over them is in a fixed order
    AgentId next_id = 0;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() { ga_nav_world_drop(world); }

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

    // The nearest mesh point within a true distance (the box search, then
    // only hits inside the ball), through the world's filter (mask < 0) or
    // one passing exactly `mask`.
    std::optional<MeshPoint> nearest_on_mesh(const ga::Vec3& p, float max_distance, int mask) const {
        if (!crowd || !finite(p) || !std::isfinite(max_distance) || max_distance < 0.0f) return std::nullopt;
        double out[4];
        if (!ga_nav_nearest(world, p.x, p.y, p.z, max_distance, mask, out)) return std::nullopt;
        const MeshPoint hit = mesh_point(out);
        if (!(ga::distance(hit.point, p) <= max_distance)) return std::nullopt;
        return hit;
    }

    // Joins the crowd at the mesh point nearest `position`, or waits there
    // off the mesh when there is none.
    void place(Agent& a, const ga::Vec3& position) {
        a.crowd_index = -1;
        a.waiting_position = position;
        const auto hit = nearest_on_mesh(position, kAgentSnapDistance, -1);
        if (!hit) return;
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
        if (!crowd || !finite(target)) return std::nullopt;
        double out[4];
        if (!ga_nav_resolve(world, target.x, target.y, target.z, out)) return std::nullopt;
        return mesh_point(out);
    }

    bool request_target(Agent& a, const ga::Vec3& target) {
        if (a.crowd_index < 0) return false;
        const auto hit = resolve(target);
        if (!hit) return false;
        const float at[3] = {hit->point.x, hit->point.y, hit->point.z};
        // A walk under way whose end only slides within the polygon it
        // already ends on keeps its corridor (as natively).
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
    State& s = *state_;
    std::vector<unsigned char> tile;
    std::string key;
    const std::vector<unsigned char>* cached = nullptr;
    if (cache != nullptr) {
        key = BakeCache::key_of(meshes, settings);
        cached = cache->find(key);
    }
    if (cached == nullptr) {
        tile = bake_tile(meshes, settings, error);
        if (tile.empty()) return false;
    }
    const std::vector<unsigned char>& bytes = cached != nullptr ? *cached : tile;
    const int poly_bits = ga_nav_load_next(s.world, bytes.data(), static_cast<int>(bytes.size()));
    if (poly_bits < 0) {
        error = take_error();
        return false;
    }
    auto mesh = std::make_unique<web::TileMesh>();
    if (!mesh->load(bytes, static_cast<unsigned int>(poly_bits))) {
        error = "bake: the navmesh tile is not laid out as this build's Detour headers describe";
        return false;
    }
    if (cache != nullptr && cached == nullptr) cache->store(std::move(key), std::move(tile));
    auto crowd = std::make_unique<Crowd>();
    crowd->init(*mesh);

    // Remember where everyone stands and heads before the old crowd goes.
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

    // From here the world's queries answer from the new mesh.
    ga_nav_commit(s.world);
    s.crowd = std::move(crowd);
    s.query = std::make_unique<web::NavQuery>(s.world, *mesh);
    s.mesh = std::move(mesh);

    for (std::size_t i = 0; i < s.agents.size(); ++i) {
        State::Agent& a = s.agents[i];
        if (a.held) continue;  // rejoins on the new mesh at its time
        s.place(a, a.waiting_position);
        if (destinations[i]) s.request_target(a, *destinations[i]);
    }
    return true;
}

bool NavWorld::has_mesh() const { return state_->crowd != nullptr; }

std::optional<ga::Vec3> NavWorld::nearest_point(ga::Vec3 p, float max_distance, std::uint32_t area_mask) const {
    const auto hit = state_->nearest_on_mesh(p, max_distance, static_cast<int>(detail::include_flags(area_mask)));
    if (!hit) return std::nullopt;
    return hit->point;
}

std::optional<ga::Vec3> NavWorld::destination_point(ga::Vec3 target) const {
    const auto hit = state_->resolve(target);
    if (!hit) return std::nullopt;
    return hit->point;
}

AgentId NavWorld::add_agent(ga::Vec3 position, const AgentParams& params) {
    State& s = *state_;
    if (static_cast<int>(s.agents.size()) >= kMaxAgents) return kInvalidAgent;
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
    if (a == nullptr) return;
    s.leave_crowd(*a);
    s.agents.erase(s.agents.begin() + (a - s.agents.data()));
}

void NavWorld::set_params(AgentId id, const AgentParams& params) {
    State::Agent* a = state_->find(id);
    if (a == nullptr) return;
    a->params = detail::sanitized(params);
    if (a->crowd_index >= 0) state_->crowd->set_params(a->crowd_index, a->params);
}

bool NavWorld::set_destination(AgentId id, ga::Vec3 target) {
    State& s = *state_;
    State::Agent* a = s.find(id);
    if (a == nullptr) return false;
    if (a->held) {
        if (!s.resolve(target)) return false;
        a->target_after_hold = target;
        return true;
    }
    return s.request_target(*a, target);
}

bool NavWorld::path_pending(AgentId id) const {
    const State::Agent* a = state_->find(id);
    if (a != nullptr && a->held) return a->target_after_hold.has_value();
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
    if (a == nullptr || a->crowd_index < 0) return;
    state_->crowd->stop(a->crowd_index);
}

void NavWorld::warp(AgentId id, ga::Vec3 position) {
    State::Agent* a = state_->find(id);
    if (a == nullptr) return;
    a->held = false;
    a->target_after_hold.reset();
    state_->leave_crowd(*a);
    state_->place(*a, position);
}

void NavWorld::hold(AgentId id, ga::Vec3 position) {
    State::Agent* a = state_->find(id);
    if (a == nullptr) return;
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
    if (!s.crowd || !std::isfinite(dt) || dt <= 0.0f) return;
    for (State::Agent& a : s.agents) {
        if (a.held && !a.held_since_update) s.rejoin(a);
    }
    s.crowd->update(dt, *s.query, s.filter);
    for (State::Agent& a : s.agents) {
        a.held_since_update = false;
        a.target_slid = false;
    }
}

}  // namespace ga::nav
