// Navigation mesh surface, areas and agents, kept in the scene's
// navigation world, and the crowd step.
#include "engine/core/nav_components.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.hpp"
#include "engine/core/look_rotations.hpp"
#include "engine/core/physics_components.hpp"
#include "engine/core/scene_impl.hpp"
#include "platform/fields.hpp"
#include "platform/log.hpp"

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
    static constexpr std::uint32_t kTris[36] = {0, 1, 5, 0, 5, 4,   // -y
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

NavAgentParams params_of(const NavMeshAgent& a) { return NavAgentParams{a.radius, a.height, a.speed, a.acceleration}; }

}  // namespace

void NavMeshArea::visit_fields(FieldVisitor& v) { v("area", area); }

void NavMeshSurface::visit_fields(FieldVisitor& v) {
    v("agentRadius", agentRadius, FieldLimit::non_negative);
    v("agentHeight", agentHeight, FieldLimit::size);
    v("maxClimb", maxClimb, FieldLimit::size);
    v("maxSlope", maxSlope);
    v("cellSize", cellSize, FieldLimit::cell_size);
}

bool NavMeshSurface::build_navmesh() {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    NavBackend* nav = scene.nav();
    if (!nav) return false;
    std::vector<NavGeometry> meshes;
    for (const Collider* c : scene.colliders().all()) {
        if (c->isTrigger || !c->object().active_in_hierarchy()) continue;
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
    v("speed", speed, FieldLimit::non_negative);
    v("acceleration", acceleration, FieldLimit::non_negative);
    v("radius", radius, FieldLimit::non_negative);
    v("height", height, FieldLimit::size);
    v("angularSpeed", angularSpeed, FieldLimit::non_negative);
    v("updateRotation", updateRotation);
}

void NavMeshAgentImpl::visit_fields(FieldVisitor& v) {
    NavMeshAgent::visit_fields(v);
    v("destination", destination_, FieldLimit::position);
    v("pathPending", path_pending_);
}

NavBackend* NavMeshAgentImpl::nav() const { return static_cast<SceneImpl&>(scene()).nav(); }

void NavMeshAgentImpl::on_enable() {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    scene.crowd().enabled(*this);
    NavBackend* nav = scene.nav();
    if (!nav || !nav->has_mesh() || agent_ >= 0) return;
    agent_ = nav->add_agent(object().position(), params_of(*this));
    if (agent_ >= 0) {
        object().set_position(nav->position(agent_));
        written_position_ = object().position();
    }
}

void NavMeshAgentImpl::on_disable() {
    // Out of the crowd until switched on again.
    if (NavBackend* nav = this->nav(); nav && agent_ >= 0) nav->remove_agent(agent_);
    agent_ = -1;
    path_pending_ = false;
}

NavMeshAgentImpl::~NavMeshAgentImpl() {
    auto& scene = static_cast<SceneImpl&>(this->scene());
    if (NavBackend* nav = scene.nav(); nav && agent_ >= 0) nav->remove_agent(agent_);
    scene.crowd().destroyed(*this);
}

void NavMeshAgentImpl::catch_up(NavBackend& nav) {
    const Vec3 p = object().position();
    if (!(p == written_position_)) {
        nav.warp(agent_, p);
        written_position_ = p;
    }
}

bool NavMeshAgentImpl::set_destination(const Vec3& target) {
    destination_ = target;
    NavBackend* nav = this->nav();
    if (!nav || agent_ < 0) return false;
    catch_up(*nav);
    const bool ok = nav->set_destination(agent_, target);
    path_pending_ = nav->path_pending(agent_);
    return ok;
}

bool NavMeshAgentImpl::path_pending() const {
    NavBackend* nav = this->nav();
    return nav && agent_ >= 0 && nav->path_pending(agent_);
}

Vec3 NavMeshAgentImpl::velocity() const {
    NavBackend* nav = this->nav();
    return nav && agent_ >= 0 ? nav->velocity(agent_) : Vec3{};
}

void NavMeshAgentImpl::set_speed(float s) {
    speed = s;
    if (NavBackend* nav = this->nav(); nav && agent_ >= 0) nav->set_params(agent_, params_of(*this));
}

void NavMeshAgentImpl::set_acceleration(float a) {
    acceleration = a;
    if (NavBackend* nav = this->nav(); nav && agent_ >= 0) nav->set_params(agent_, params_of(*this));
}

void NavMeshAgentImpl::warp(const Vec3& position) {
    object().set_position(position);
    if (NavBackend* nav = this->nav(); nav && agent_ >= 0) {
        nav->warp(agent_, position);
        object().set_position(nav->position(agent_));
    }
    written_position_ = object().position();
}

// ---- the crowd ------------------------------------------------------------

void SceneCrowd::enabled(NavMeshAgentImpl& a) {
    if (a.listed_) return;
    a.listed_ = true;
    agents_.push_back(&a);
}

void SceneCrowd::destroyed(NavMeshAgentImpl& a) {
    if (a.listed_) std::erase(agents_, &a);
    a.listed_ = false;
}

void SceneCrowd::step(NavBackend& nav, float dt) {
    // A position written by code since the last crowd step (a pull, a test's
    // move) holds the agent there through this update: the crowd neither
    // moves that character nor pushes anyone off it.
    for (NavMeshAgentImpl* a : agents_) {
        if (a->agent_ < 0) continue;
        const Vec3 p = a->object().position();
        if (!(p == a->written_position_)) nav.hold(a->agent_, p);
    }
    nav.update(dt);
    // Read every agent and work out the heading each wants before touching
    // any object: a heading depends on the crowd's velocity alone, so all of
    // them go through look_rotations together (four at a time side by side,
    // where one by one each would wait on its own square roots and divisions).
    reads_.resize(agents_.size());
    headings_.clear();
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        const NavMeshAgentImpl* a = agents_[i];
        Read& r = reads_[i];
        r.heading = Read::kNoTurn;
        if (a->agent_ < 0) continue;
        r.state = nav.state(a->agent_);
        if (!a->updateRotation) continue;
        Vec3 v = r.state.velocity;
        v.y = 0.0f;
        if (length_squared(v) > 0.01f) {
            r.heading = headings_.size();
            headings_.push_back(v);
        }
    }
    wants_.resize(headings_.size());
    look_rotations(headings_, kWorldUp, wants_);
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgentImpl* a = agents_[i];
        if (a->agent_ < 0) continue;
        const Read& r = reads_[i];
        Object& o = a->object();
        o.set_position(r.state.position);
        // A root keeps the position as given; under a parent it is what the
        // round trip through the parent's transform gives back.
        a->written_position_ = o.parent() ? o.position() : r.state.position;
        a->path_pending_ = r.state.path_pending;
        if (r.heading != Read::kNoTurn) {
            const Quat& want = wants_[r.heading];
            const Quat have = o.rotation();
            const float cos_half = std::fabs(have.x * want.x + have.y * want.y + have.z * want.z + have.w * want.w);
            const float max_turn = a->angularSpeed * dt;
            if (turn_limit_.surely_within(cos_half, max_turn)) {
                o.set_rotation(want);
            } else {
                const float angle_deg = TurnLimit::exact_angle_deg(cos_half);
                o.set_rotation(angle_deg <= max_turn ? want : slerp(have, want, max_turn / angle_deg));
            }
        }
    }
}

}  // namespace ga
