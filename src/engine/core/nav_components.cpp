// Navigation mesh surface, areas and agents, kept in the scene's
// navigation world.
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/scene_impl.hpp"
#include "platform/fields.hpp"
#include "platform/log.hpp"
#include "platform/navigation.hpp"
#include "platform/physics.hpp"

namespace ga {

namespace {

// World-space triangles of a collider's shape, good enough to rasterise:
// boxes exactly, round shapes as their bounding box (arena geometry is boxes).
void append_collider_triangles(const Collider& c, NavGeometry& g) {
    const Object& o = c.object();
    Vec3 half = c.size * 0.5f;
    if (c.shape != Collider::Shape::box) {
        const float r = c.radius;
        const float h = std::max(c.height * 0.5f, r);
        half = {r, r, r};
        if (c.direction == 0) half.x = h;
        if (c.direction == 1) half.y = h;
        if (c.direction == 2) half.z = h;
    }
    const auto base = static_cast<std::uint32_t>(g.vertices.size());
    for (int i = 0; i < 8; ++i) {
        const Vec3 local{c.center.x + ((i & 1) ? half.x : -half.x), c.center.y + ((i & 2) ? half.y : -half.y),
                         c.center.z + ((i & 4) ? half.z : -half.z)};
        g.vertices.push_back(o.transform_point(local));
    }
    // Twelve triangles, wound counter-clockwise seen from outside (Recast
    // takes the up-facing ones as floor).
    static constexpr std::uint32_t kTris[36] = {
        0, 1, 5, 0, 5, 4,   // -y
        2, 6, 7, 2, 7, 3,   // +y
        0, 2, 3, 0, 3, 1,   // -z
        4, 5, 7, 4, 7, 6,   // +z
        0, 4, 6, 0, 6, 2,   // -x
        1, 3, 7, 1, 7, 5};  // +x
    for (std::uint32_t t : kTris) g.indices.push_back(base + t);
}

const NavMeshArea* area_of(const Object& o) {
    for (const Object* p = &o; p; p = p->parent())
        if (const auto* a = p->get_component<NavMeshArea>()) return a;
    return nullptr;
}

NavAgentParams params_of(const NavMeshAgent& a) {
    return NavAgentParams{a.radius, a.height, a.speed, a.acceleration};
}

}  // namespace

void NavMeshArea::visit_fields(FieldVisitor& v) { v("area", area); }

void NavMeshSurface::visit_fields(FieldVisitor& v) {
    v("agentRadius", agentRadius);
    v("agentHeight", agentHeight);
    v("maxClimb", maxClimb);
    v("maxSlope", maxSlope);
    v("cellSize", cellSize);
}

bool NavMeshSurface::build_navmesh() {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    NavBackend* nav = scene.nav();
    if (!nav) return false;
    std::vector<NavGeometry> meshes;
    for (const Collider* c : scene.colliders()) {
        if (!c || c->isTrigger || !c->object().active_in_hierarchy()) continue;
        const NavMeshArea* area = area_of(c->object());
        if (!area) continue;
        NavGeometry g;
        g.area = area->area;
        append_collider_triangles(*c, g);
        meshes.push_back(std::move(g));
    }
    NavBakeSettings s;
    s.cell_size = cellSize;
    s.cell_height = std::max(0.02f, cellSize / 3.0f);
    s.agent_radius = agentRadius;
    s.agent_height = agentHeight;
    s.agent_max_climb = maxClimb;
    s.agent_max_slope_deg = maxSlope;
    std::string error;
    if (!nav->bake(meshes, s, error)) {
        services().log().error("navigation mesh: " + error);
        return false;
    }
    return true;
}

std::optional<Vec3> nav_nearest_point(Scene& scene, const Vec3& p, float max_distance, std::uint32_t area_mask) {
    NavBackend* nav = static_cast<SceneImpl&>(scene).nav();
    if (!nav || !nav->has_mesh()) return std::nullopt;
    return nav->nearest_point(p, max_distance, area_mask);
}

void NavMeshAgent::visit_fields(FieldVisitor& v) {
    v("speed", speed);
    v("acceleration", acceleration);
    v("radius", radius);
    v("height", height);
    v("angularSpeed", angularSpeed);
    v("updateRotation", updateRotation);
    v("destination", destination_);
    v("pathPending", pathPending);
}

void NavMeshAgent::on_enable() {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    scene.register_agent(*this);
    NavBackend* nav = scene.nav();
    if (!nav || !nav->has_mesh() || agent >= 0) return;
    agent = nav->add_agent(object().position(), params_of(*this));
    if (agent >= 0) {
        object().set_position(nav->position(agent));
        written_position = object().position();
    }
}

void NavMeshAgent::on_disable() {
    // Out of the crowd until switched on again.
    auto& scene = static_cast<SceneImpl&>(this->scene());
    if (NavBackend* nav = scene.nav(); nav && agent >= 0) nav->remove_agent(agent);
    agent = -1;
    pathPending = false;
}

NavMeshAgent::~NavMeshAgent() {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    if (NavBackend* nav = scene.nav(); nav && agent >= 0) nav->remove_agent(agent);
    scene.unregister_agent(*this);
}

bool NavMeshAgent::set_destination(const Vec3& target) {
    destination_ = target;
    auto& scene = static_cast<SceneImpl&>(this->scene());
    NavBackend* nav = scene.nav();
    if (!nav || agent < 0) return false;
    // A position written by code since the crowd last moved the agent
    // counts from where it was written.
    const Vec3 p = object().position();
    if (!(p == written_position)) {
        nav->warp(agent, p);
        written_position = p;
    }
    const bool ok = nav->set_destination(agent, target);
    pathPending = nav->path_pending(agent);
    return ok;
}

bool NavMeshAgent::path_pending() const {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    NavBackend* nav = scene.nav();
    return nav && agent >= 0 && nav->path_pending(agent);
}

Vec3 NavMeshAgent::velocity() const {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    NavBackend* nav = scene.nav();
    return nav && agent >= 0 ? nav->velocity(agent) : Vec3{};
}

void NavMeshAgent::set_speed(float s) {
    speed = s;
    auto& scene = static_cast<SceneImpl&>(this->scene());
    if (NavBackend* nav = scene.nav(); nav && agent >= 0) nav->set_params(agent, params_of(*this));
}

void NavMeshAgent::set_acceleration(float a) {
    acceleration = a;
    auto& scene = static_cast<SceneImpl&>(this->scene());
    if (NavBackend* nav = scene.nav(); nav && agent >= 0) nav->set_params(agent, params_of(*this));
}

void NavMeshAgent::warp(const Vec3& position) {
    object().set_position(position);
    auto& scene = static_cast<SceneImpl&>(this->scene());
    if (NavBackend* nav = scene.nav(); nav && agent >= 0) {
        nav->warp(agent, position);
        object().set_position(nav->position(agent));
    }
    written_position = object().position();
}

}  // namespace ga
