// NavWorld for the web build: the same agents' bookkeeping as the native
// world (snapping, holds, re-requests across bakes), over Recast, Detour and
// the crowd of @recast-navigation, reached through nav_web.js. Every agent's
// position, velocity and target state is read in one call after each crowd
// update (and after any call that changes that agent), so the engine's reads
// of agent state a frame never leave C++.
#include "engine/nav_recast/nav_world.hpp"

#include <DetourCrowd.h>
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/nav_recast/area_mapping.hpp"
#include "engine/nav_recast/bake_cache.hpp"
#include "engine/nav_recast/crowd_tuning.hpp"
#include "engine/nav_web/bake_plan.hpp"

// ---- the calls into nav_web.js ------------------------------------------
// Agent state travels as kStateFloats floats: position, velocity, target state.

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

// Makes the world's next navmesh, query and crowd from tile bytes; 0, or -1
// with the reason for ga_nav_take_error.
EM_JS(int, ga_nav_load_next, (int world, const unsigned char* tile, int size), {
    var error = gaNav.loadNext(world, HEAPU8.slice(tile, tile + size));
    if (error) {
        gaNav.lastError = error;
        return -1;
    }
    return 0;
});
EM_JS(void, ga_nav_commit, (int world), { gaNav.commit(world); });

// Nearest polygon point within a box of half size `half` through the crowd's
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

// params: radius, height, max speed, max acceleration, collision query
// range, path optimisation range, separation weight, then (as floats)
// update flags, obstacle avoidance type, query filter type.
EM_JS(int, ga_nav_agent_add, (int world, float x, float y, float z, const float* params, float* state), {
    var m = gaNav.mesh(world);
    var p = m.agentParams, q = HEAPF32.subarray(params >> 2, (params >> 2) + 10);
    p.radius = q[0];
    p.height = q[1];
    p.maxSpeed = q[2];
    p.maxAcceleration = q[3];
    p.collisionQueryRange = q[4];
    p.pathOptimizationRange = q[5];
    p.separationWeight = q[6];
    p.updateFlags = q[7];
    p.obstacleAvoidanceType = q[8];
    p.queryFilterType = q[9];
    var index = m.crowd.addAgent([ x, y, z ], p);
    if (index >= 0) {
        gaNav.checkLayout(m, index);
        gaNav.readAgent(m, index, HEAPF32, state >> 2);
    }
    return index;
});
EM_JS(void, ga_nav_agent_set_params, (int world, int index, const float* params), {
    var m = gaNav.mesh(world);
    var p = m.agentParams, q = HEAPF32.subarray(params >> 2, (params >> 2) + 10);
    p.radius = q[0];
    p.height = q[1];
    p.maxSpeed = q[2];
    p.maxAcceleration = q[3];
    p.collisionQueryRange = q[4];
    p.pathOptimizationRange = q[5];
    p.separationWeight = q[6];
    p.updateFlags = q[7];
    p.obstacleAvoidanceType = q[8];
    p.queryFilterType = q[9];
    m.crowd.updateAgentParameters(index, p);
});
EM_JS(void, ga_nav_agent_remove, (int world, int index), { gaNav.mesh(world).crowd.removeAgent(index); });

// A walk to the polygon point (ref, x, y, z): slid there within its last
// polygon when it can be (returns 2), else requested from the crowd (1 if
// accepted, 0 if not).
EM_JS(int, ga_nav_agent_walk, (int world, int index, double ref, float x, float y, float z, float* state), {
    var m = gaNav.mesh(world);
    var result = 0;
    if (gaNav.slideTarget(m, index, ref, [ x, y, z ])) {
        result = 2;
    } else {
        result = m.crowd.requestMoveTarget(index, ref, [ x, y, z ]) ? 1 : 0;
    }
    gaNav.readAgent(m, index, HEAPF32, state >> 2);
    return result;
});

// Drops the walk and halts at once.
EM_JS(void, ga_nav_agent_stop, (int world, int index, float* state), {
    var m = gaNav.mesh(world);
    m.crowd.resetMoveTarget(index);
    var a = m.crowd.getEditableAgent(index);
    for (var k = 0; k < 3; ++k) {
        a.set_vel(k, 0);
        a.set_nvel(k, 0);
        a.set_dvel(k, 0);
    }
    a.set_desiredSpeed(0);
    gaNav.readAgent(m, index, HEAPF32, state >> 2);
});

// Where the agent's walk goes (x, y, z) and whether its planned path is
// partial (a 4th float, 1 or 0).
EM_JS(void, ga_nav_agent_target, (int world, int index, float* out), {
    var m = gaNav.mesh(world);
    var a = m.crowd.getAgent(index);
    var o = out >> 2;
    HEAPF32[o] = a.get_targetPos(0);
    HEAPF32[o + 1] = a.get_targetPos(1);
    HEAPF32[o + 2] = a.get_targetPos(2);
    HEAPF32[o + 3] = gaNav.partial(m, index) ? 1 : 0;
});

// One crowd update, then every listed agent's state into `states`.
EM_JS(void, ga_nav_update, (int world, float dt, const int* indices, int count, float* states), {
    var m = gaNav.mesh(world);
    m.crowd.update(dt, null);
    var s = states >> 2;
    for (var i = 0; i < count; ++i) gaNav.readAgent(m, HEAP32[(indices >> 2) + i], HEAPF32, s + 7 * i);
});
// clang-format on

namespace ga::nav {
namespace {

constexpr int kStateFloats = 7;
// Detour's crowd target states, as DetourCrowd.h numbers them.
constexpr int kTargetNone = 0;
constexpr int kTargetFailed = 1;
constexpr int kTargetValid = 2;
constexpr int kTargetRequesting = 3;
constexpr int kTargetWaitingForQueue = 4;
constexpr int kTargetWaitingForPath = 5;
constexpr int kTargetVelocity = 6;

bool finite(const ga::Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool is_pending(int target_state) {
    return target_state == kTargetRequesting || target_state == kTargetWaitingForQueue ||
           target_state == kTargetWaitingForPath;
}

struct MeshPoint {
    double ref = 0;
    ga::Vec3 point;
};

// The package's crowd set up for arena characters, who chase and grab each
// other and so must be let touch: no separation force (it pushes neighbours
// apart out to the whole query range and would hold a chaser off its
// quarry), no obstacle avoidance (it steers around the very agent a chaser
// wants, and keeps another radius off the already eroded mesh edge), turns
// anticipated, and no path optimisation (it only shortens routes that wanders
// and fingers replace long before it shows). The crowd's collision pass still
// pushes overlapping agents apart to the sum of their radii. The collision
// query range only has to find agents that can touch this one before the
// next update: the largest radius the crowd is sized for (kCrowdMaxAgentRadius,
// as nav_web.js makes the crowd) plus a quarter unit of travel.
constexpr float kCrowdMaxAgentRadius = 1.0f;

void crowd_params(const AgentParams& p, float out[10]) {
    const float values[10] = {p.radius,
                              p.height,
                              p.max_speed,
                              p.max_acceleration,
                              p.radius + kCrowdMaxAgentRadius + 0.25f,  // collision query range
                              p.radius * 30.0f,                         // path optimisation range
                              0.0f,                                     // separation weight
                              static_cast<float>(DT_CROWD_ANTICIPATE_TURNS),
                              0.0f,   // obstacle avoidance type
                              0.0f};  // query filter type
    std::copy(values, values + 10, out);
}

std::string take_error() {
    std::string text(static_cast<std::size_t>(ga_nav_error_size()), '\0');
    ga_nav_take_error(text.data(), static_cast<int>(text.size()));
    text.resize(text.find('\0'));
    return text;
}

}  // namespace

struct NavWorld::State {
    struct Agent {
        AgentId id = kInvalidAgent;
        AgentParams params;
        ga::Vec3 waiting_position;  // where it stands while off the mesh or held
        int crowd_index = -1;       // slot in the crowd, -1 while off the mesh or held
        bool held = false;
        bool held_since_update = false;
        std::optional<ga::Vec3> target_after_hold;
        bool target_slid = false;
        // As the crowd last reported it.
        float crowd_state[kStateFloats] = {};
        int target_state() const { return static_cast<int>(crowd_state[6]); }
    };

    int world = ga_nav_world_make();
    bool has_mesh = false;
    std::vector<Agent> agents;  // ascending id
    AgentId next_id = 0;
    std::vector<int> indices;  // scratch of the batched read
    std::vector<float> states;

    ~State() { ga_nav_world_drop(world); }

    Agent* find(AgentId id) {
        auto it = std::lower_bound(agents.begin(), agents.end(), id,
                                   [](const Agent& a, AgentId wanted) { return a.id < wanted; });
        return it != agents.end() && it->id == id ? &*it : nullptr;
    }
    const Agent* find(AgentId id) const { return const_cast<State*>(this)->find(id); }

    ga::Vec3 position_of(const Agent& a) const {
        if (a.crowd_index >= 0) return {a.crowd_state[0], a.crowd_state[1], a.crowd_state[2]};
        return a.waiting_position;
    }

    // The nearest mesh point within a true distance (the box search, then
    // only hits inside the ball).
    std::optional<MeshPoint> nearest_on_mesh(const ga::Vec3& p, float max_distance, int mask) const {
        if (!has_mesh || !finite(p) || !std::isfinite(max_distance) || max_distance < 0.0f) return std::nullopt;
        double out[4];
        if (!ga_nav_nearest(world, p.x, p.y, p.z, max_distance, mask, out)) return std::nullopt;
        MeshPoint hit{out[0], {static_cast<float>(out[1]), static_cast<float>(out[2]), static_cast<float>(out[3])}};
        if (!(ga::distance(hit.point, p) <= max_distance)) return std::nullopt;
        return hit;
    }

    void place(Agent& a, const ga::Vec3& position) {
        a.crowd_index = -1;
        a.waiting_position = position;
        if (!has_mesh) return;
        const auto hit = nearest_on_mesh(position, kAgentSnapDistance, -1);
        if (!hit) return;
        float params[10];
        crowd_params(a.params, params);
        a.crowd_index = ga_nav_agent_add(world, hit->point.x, hit->point.y, hit->point.z, params, a.crowd_state);
        a.waiting_position = hit->point;
    }

    void leave_crowd(Agent& a) {
        a.target_slid = false;
        if (a.crowd_index >= 0) {
            a.waiting_position = position_of(a);
            ga_nav_agent_remove(world, a.crowd_index);
            a.crowd_index = -1;
        }
    }

    std::optional<MeshPoint> resolve(const ga::Vec3& target) const {
        if (!has_mesh || !finite(target)) return std::nullopt;
        double out[4];
        if (!ga_nav_resolve(world, target.x, target.y, target.z, out)) return std::nullopt;
        return MeshPoint{out[0], {static_cast<float>(out[1]), static_cast<float>(out[2]), static_cast<float>(out[3])}};
    }

    bool request_target(Agent& a, const ga::Vec3& target) {
        if (a.crowd_index < 0) return false;
        const auto hit = resolve(target);
        if (!hit) return false;
        const int result =
            ga_nav_agent_walk(world, a.crowd_index, hit->ref, hit->point.x, hit->point.y, hit->point.z, a.crowd_state);
        if (result == 2) a.target_slid = true;
        return result != 0;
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

namespace {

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
    if (ga_nav_load_next(s.world, bytes.data(), static_cast<int>(bytes.size())) != 0) {
        error = take_error();
        return false;
    }
    if (cache != nullptr && cached == nullptr) cache->store(std::move(key), std::move(tile));

    // Remember where everyone stands and heads before the old crowd goes.
    std::vector<std::optional<ga::Vec3>> destinations;
    destinations.reserve(s.agents.size());
    for (State::Agent& a : s.agents) {
        std::optional<ga::Vec3> destination;
        if (a.crowd_index >= 0) {
            const int t = a.target_state();
            if (t != kTargetNone && t != kTargetFailed && t != kTargetVelocity) {
                float target[4];
                ga_nav_agent_target(s.world, a.crowd_index, target);
                destination = ga::Vec3{target[0], target[1], target[2]};
            }
        }
        destinations.push_back(destination);
        a.waiting_position = s.position_of(a);
        a.crowd_index = -1;
    }
    ga_nav_commit(s.world);
    s.has_mesh = true;

    for (std::size_t i = 0; i < s.agents.size(); ++i) {
        State::Agent& a = s.agents[i];
        if (a.held) continue;  // rejoins on the new mesh at its time
        s.place(a, a.waiting_position);
        if (destinations[i]) s.request_target(a, *destinations[i]);
    }
    return true;
}

bool NavWorld::has_mesh() const { return state_->has_mesh; }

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
    if (a->crowd_index >= 0) {
        float p[10];
        crowd_params(a->params, p);
        ga_nav_agent_set_params(state_->world, a->crowd_index, p);
    }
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
    return a != nullptr && a->crowd_index >= 0 && (a->target_slid || is_pending(a->target_state()));
}

bool NavWorld::has_path(AgentId id) const {
    const State::Agent* a = state_->find(id);
    return a != nullptr && a->crowd_index >= 0 && a->target_state() == kTargetValid;
}

bool NavWorld::path_partial(AgentId id) const {
    const State::Agent* a = state_->find(id);
    if (a == nullptr || a->crowd_index < 0 || a->target_state() != kTargetValid) return false;
    float target[4];
    ga_nav_agent_target(state_->world, a->crowd_index, target);
    return target[3] != 0.0f;
}

void NavWorld::stop(AgentId id) {
    State::Agent* a = state_->find(id);
    if (a != nullptr) {
        a->target_after_hold.reset();
        a->target_slid = false;
    }
    if (a == nullptr || a->crowd_index < 0) return;
    ga_nav_agent_stop(state_->world, a->crowd_index, a->crowd_state);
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
    if (a == nullptr || a->crowd_index < 0) return {};
    return {a->crowd_state[3], a->crowd_state[4], a->crowd_state[5]};
}

NavWorld::AgentState NavWorld::state(AgentId id) const {
    const State::Agent* a = state_->find(id);
    if (a == nullptr) return {};
    if (a->crowd_index < 0) return {a->waiting_position, {}, false};
    const float* c = a->crowd_state;
    return {{c[0], c[1], c[2]}, {c[3], c[4], c[5]}, is_pending(a->target_state())};
}

int NavWorld::agent_count() const { return static_cast<int>(state_->agents.size()); }

void NavWorld::update(float dt) {
    State& s = *state_;
    if (!s.has_mesh || !std::isfinite(dt) || dt <= 0.0f) return;
    for (State::Agent& a : s.agents) {
        if (a.held && !a.held_since_update) s.rejoin(a);
    }
    s.indices.clear();
    for (const State::Agent& a : s.agents) {
        if (a.crowd_index >= 0) s.indices.push_back(a.crowd_index);
    }
    s.states.resize(s.indices.size() * kStateFloats);
    ga_nav_update(s.world, dt, s.indices.data(), static_cast<int>(s.indices.size()), s.states.data());
    std::size_t k = 0;
    for (State::Agent& a : s.agents) {
        a.held_since_update = false;
        a.target_slid = false;
        if (a.crowd_index >= 0) {
            std::copy_n(s.states.data() + kStateFloats * k, kStateFloats, a.crowd_state);
            ++k;
        }
    }
}

}  // namespace ga::nav
