#include "engine/core/scene_impl.hpp"

#include <algorithm>

#include "engine/core/audio_source_impl.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/look_rotations.hpp"
#include "engine/core/prototypes.hpp"
#include "engine/core/scene_loader.hpp"
#include "engine/core/world_placement.hpp"
#include "platform/navigation.hpp"
#include "platform/physics.hpp"
#include "platform/ui.hpp"

namespace ga {

SceneImpl::SceneImpl(Engine& engine, std::string name, int build_index, Worlds worlds)
    : engine_(engine), name_(std::move(name)), build_index_(build_index), sequences_(engine.time()) {
    if (worlds == Worlds::none) return;
    const BackendFactory& f = engine.backends();
    if (f.make_collision) collision_ = f.make_collision();
    if (f.make_nav) nav_ = f.make_nav();
    if (nav_) nav_->share_cache(engine.nav_cache());
}

SceneImpl::~SceneImpl() {
    // Sequences first: their locals may refer to anything below.
    sequences_.stop_all();
    // Components next, so engine components release their backend resources
    // while the worlds still exist. No steps run during teardown.
    for (Slot& s : slots_) {
        if (s.component) s.component->removed_ = true;
    }
    ++components_epoch_;
    for (Slot& s : slots_) s.component.reset();
    objects_.clear();
    nav_.reset();
    collision_.reset();
}

Services& SceneImpl::services() const { return engine_; }

Object* SceneImpl::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    std::size_t start = 0;
    const Object* current = nullptr;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view seg = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        const Object* next = nullptr;
        if (!current) {
            for (const Object* r : roots_)
                if (r->name() == seg) { next = r; break; }
        } else {
            next = current->find_child(seg);
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return const_cast<Object*>(current);
}

Component* SceneImpl::find_component_of(TypeId type) const {
    // Game code asks for the same few types every step; the answer only
    // changes when a component is added or removed.
    FoundType& cached = found_types_[reinterpret_cast<std::uintptr_t>(type) % found_types_.size()];
    if (cached.type == type && cached.epoch == components_epoch_) return cached.found;
    Component* found = nullptr;
    if (auto it = by_type_.find(type); it != by_type_.end()) {
        for (Component* c : it->second)
            if (c && !c->removed_) {
                found = c;
                break;
            }
    }
    cached = FoundType{type, components_epoch_, found};
    return found;
}

Object& SceneImpl::new_object(std::string name, Object* parent, bool active) {
    objects_.push_back(std::unique_ptr<Object>(new Object(*this, std::move(name), ++objects_made_)));
    Object& o = *objects_.back();
    o.active_self_ = active;
    o.parent_ = parent;
    (parent ? parent->children_ : roots_).push_back(&o);
    // Active in hierarchy is worked out now; the steps wait for activation.
    o.active_in_hierarchy_ = active && (parent ? parent->active_in_hierarchy_ : true);
    return o;
}

Object& SceneImpl::create_object(std::string_view name, Object* parent) {
    Object& o = new_object(std::string(name), parent, true);
    return o;
}

Component& SceneImpl::new_component(Object& o, const ComponentType& type) {
    std::unique_ptr<Component> c = type.make();
    Component* raw = c.get();
    raw->object_ = &o;
    raw->type_ = &type;
    raw->type_id_ = type.id;
    std::uint32_t slot;
    if (!free_slots_.empty()) {
        slot = free_slots_.back();
        free_slots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].component = std::move(c);
    raw->slot_ = slot;
    raw->generation_ = slots_[slot].generation;
    o.components_.push_back(raw);
    by_type_[type.id].push_back(raw);
    ++components_epoch_;
    if (type.steps & kStepPhysics) physics_list_.push_back(raw);
    if (type.steps & kStepFrame) frame_list_.push_back(raw);
    if (type.steps & kStepAfterFrame) after_list_.push_back(raw);
    if (type.id == type_id_of<Animator>()) animators_.push_back(static_cast<Animator*>(raw));
    return *raw;
}

Component* SceneImpl::component_in_slot(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    if (s.generation != generation || !s.component || s.component->removed_) return nullptr;
    return s.component.get();
}

void SceneImpl::activate_built(std::size_t first_object) {
    // Objects built by one file are activated in creation order, each
    // component running its creation step and then its enable step.
    for (std::size_t i = first_object; i < objects_.size(); ++i) {
        Object& o = *objects_[i];
        if (!o.active_in_hierarchy_) continue;
        for (std::size_t k = 0; k < o.components_.size(); ++k) {
            if (!o.active_in_hierarchy_) break;  // an earlier step switched it off
            activate_component(*o.components_[k]);
        }
    }
}

void SceneImpl::activate_component(Component& c) {
    if (c.removed_) return;
    if (!c.created_) {
        c.created_ = true;
        c.on_create();
    }
    if (c.object_->active_in_hierarchy_ && c.enabled_ && !c.live_enabled_ && !c.removed_) {
        c.live_enabled_ = true;
        c.on_enable();
    }
    if (!c.started_ && !c.start_pending_ && c.live_enabled_) {
        c.start_pending_ = true;
        pending_starts_.push_back(&c);
    }
    update_runnable(c);
}

void SceneImpl::deactivate_component(Component& c) {
    if (!c.live_enabled_) return;
    c.live_enabled_ = false;
    c.runnable_ = false;
    sequences_.stop_owned_by(c);
    c.on_disable();
}

void SceneImpl::update_runnable(Component& c) {
    c.runnable_ = c.started_ && c.live_enabled_ && !c.removed_;
}

void SceneImpl::on_hierarchy_active_changed(Object& o, bool active) {
    if (building_) return;
    for (std::size_t k = 0; k < o.components_.size(); ++k) {
        Component& c = *o.components_[k];
        if (active) {
            if (o.active_in_hierarchy_) activate_component(c);
        } else {
            deactivate_component(c);
        }
    }
}

void SceneImpl::on_component_enabled_changed(Component& c) {
    if (building_ || c.removed_) return;
    if (c.enabled_ && c.object_->active_in_hierarchy_) {
        activate_component(c);
    } else if (!c.enabled_) {
        deactivate_component(c);
    }
}

void SceneImpl::run_pending_starts() {
    // Start-ups can make new objects; their start-ups run in this same pass.
    for (std::size_t i = 0; i < pending_starts_.size(); ++i) {
        Component* c = pending_starts_[i];
        c->start_pending_ = false;
        if (c->removed_ || c->started_) continue;
        if (!c->live_enabled_) continue;  // switched off before its start; starts when back on
        c->started_ = true;
        c->on_start();
        update_runnable(*c);
    }
    pending_starts_.clear();
}

void SceneImpl::run_list(std::vector<Component*>& list, void (Component::*step)()) {
    // By index: a step may add components (appended, not yet started).
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (c && c->runnable_) (c->*step)();
    }
}

void SceneImpl::run_physics_step() {
    run_list(physics_list_, &Component::on_physics_step);
    if (!collision_) return;

    // Colliders follow their objects. A switched-off one is out of the
    // world and is given its pose again when it comes back (on_enable).
    for (Collider* col : colliders_) {
        if (!col || col->body < 0 || col->isStatic || !col->live_enabled_) continue;
        const WorldPlacement p = world_placement(col->object());
        collision_->set_pose(col->body, Pose{p.position, p.rotation, p.scale});
    }
    entries_.clear();
    collision_->detect_entries(entries_);
    for (const CollisionBackend::Entry& e : entries_) {
        auto lookup = [&](std::int64_t id) -> Collider* {
            return id >= 0 && static_cast<std::size_t>(id) < body_to_collider_.size() ? body_to_collider_[static_cast<std::size_t>(id)] : nullptr;
        };
        Collider* trigger = lookup(e.trigger);
        Collider* other = lookup(e.other);
        if (!trigger || !other) continue;
        Object& to = trigger->object();
        // An earlier contact handler of this step may have switched it off.
        if (!to.active_in_hierarchy() || !other->object().active_in_hierarchy()) continue;
        trigger_targets_.assign(to.components_.begin(), to.components_.end());
        for (Component* c : trigger_targets_) {
            if (c->type_ && (c->type_->steps & kStepTrigger) && c->runnable_ && to.active_in_hierarchy())
                c->on_trigger_enter(*other);
        }
    }
}

void SceneImpl::run_frame_steps() { run_list(frame_list_, &Component::on_frame); }

void SceneImpl::run_after_frame_steps() { run_list(after_list_, &Component::on_after_frame); }

void SceneImpl::run_crowd(float dt) {
    if (!nav_ || !nav_->has_mesh()) return;
    // A position written by code since the last crowd step (a pull, a test's
    // move) holds the agent there through this update: the crowd neither
    // moves that character nor pushes anyone off it.
    for (NavMeshAgent* a : agents_) {
        if (!a || a->agent < 0) continue;
        const Vec3 p = a->object().position();
        if (!(p == a->written_position)) nav_->hold(a->agent, p);
    }
    nav_->update(dt);
    // Read every agent and work out the heading each wants before touching
    // any object: a heading depends on the crowd's velocity alone, so all of
    // them go through look_rotations together (four at a time side by side,
    // where one by one each would wait on its own square roots and divisions).
    crowd_reads_.resize(agents_.size());
    crowd_headings_.clear();
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        const NavMeshAgent* a = agents_[i];
        CrowdRead& r = crowd_reads_[i];
        r.heading = CrowdRead::kNoTurn;
        if (!a || a->agent < 0) continue;
        r.state = nav_->state(a->agent);
        if (!a->updateRotation) continue;
        Vec3 v = r.state.velocity;
        v.y = 0.0f;
        if (length_squared(v) > 0.01f) {
            r.heading = crowd_headings_.size();
            crowd_headings_.push_back(v);
        }
    }
    crowd_wants_.resize(crowd_headings_.size());
    look_rotations(crowd_headings_, kWorldUp, crowd_wants_);
    for (std::size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* a = agents_[i];
        if (!a || a->agent < 0) continue;
        const CrowdRead& r = crowd_reads_[i];
        Object& o = a->object();
        o.set_position(r.state.position);
        // A root keeps the position as given; under a parent it is what the
        // round trip through the parent's transform gives back.
        a->written_position = o.parent() ? o.position() : r.state.position;
        a->pathPending = r.state.path_pending;
        if (r.heading != CrowdRead::kNoTurn) {
            const Quat& want = crowd_wants_[r.heading];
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

void SceneImpl::sync_audio() {
    for (AudioSourceImpl* s : audio_sources_) s->sync();
}

void SceneImpl::run_animators(float time) {
    for (Animator* a : animators_) {
        if (a && a->runnable()) a->animate(time);
    }
}

void SceneImpl::remove_component_later(Component& c, float delay) {
    removals_.push_back(Removal{ComponentHandle(&c), engine_.time().time + static_cast<double>(std::max(0.0f, delay))});
}

void SceneImpl::run_removals() {
    const double now = engine_.time().time;
    bool any = false;
    for (Removal& r : removals_) {
        if (r.at > now + 1e-7) continue;
        if (Component* c = r.handle.get()) destroy_component(*c);
        r.handle.reset();
        any = true;
    }
    if (any) std::erase_if(removals_, [](const Removal& r) { return !r.handle.is_set(); });
    if (lists_dirty_) {
        auto drop = [](std::vector<Component*>& v) { std::erase(v, nullptr); };
        drop(physics_list_);
        drop(frame_list_);
        drop(after_list_);
        for (auto& [id, v] : by_type_) drop(v);
        lists_dirty_ = false;
    }
}

void SceneImpl::destroy_component(Component& c) {
    deactivate_component(c);
    c.removed_ = true;
    ++components_epoch_;
    c.runnable_ = false;
    Object& o = *c.object_;
    std::erase(o.components_, &c);
    auto null_out = [&](std::vector<Component*>& v) {
        for (auto& p : v)
            if (p == &c) p = nullptr;
    };
    null_out(physics_list_);
    null_out(frame_list_);
    null_out(after_list_);
    null_out(by_type_[c.type_id_]);
    null_out(pending_starts_);
    if (c.type_id_ == type_id_of<Animator>()) std::erase(animators_, static_cast<Animator*>(&c));
    std::erase(pending_starts_, nullptr);
    lists_dirty_ = true;
    Slot& s = slots_[c.slot_];
    ++s.generation;
    free_slots_.push_back(c.slot_);
    s.component.reset();  // runs the destructor: backends let go of it here
}

// ---- backend bookkeeping -------------------------------------------------

void SceneImpl::register_collider(Collider& c, std::int64_t body) {
    if (std::find(colliders_.begin(), colliders_.end(), &c) == colliders_.end()) colliders_.push_back(&c);
    if (body < 0) return;
    const auto idx = static_cast<std::size_t>(body);
    if (body_to_collider_.size() <= idx) body_to_collider_.resize(idx + 1, nullptr);
    body_to_collider_[idx] = &c;
}

void SceneImpl::unregister_collider(Collider& c) {
    std::erase(colliders_, &c);
    for (auto& p : body_to_collider_)
        if (p == &c) p = nullptr;
}

void SceneImpl::register_agent(NavMeshAgent& a) {
    if (std::find(agents_.begin(), agents_.end(), &a) == agents_.end()) agents_.push_back(&a);
}

void SceneImpl::unregister_agent(NavMeshAgent& a) { std::erase(agents_, &a); }

void SceneImpl::register_audio_source(AudioSourceImpl& s) { audio_sources_.push_back(&s); }

void SceneImpl::unregister_audio_source(AudioSourceImpl& s) { std::erase(audio_sources_, &s); }

// ---- templates -----------------------------------------------------------

Object& SceneImpl::instantiate(const Template& t, const Vec3& position, const Quat& rotation) {
    const std::size_t first = objects_.size();
    std::string error;
    building_ = true;
    Object* root = engine_.prototypes().copy(*this, t, error);
    building_ = false;
    if (!root) {
        engine_.log().error(error);
        return new_object(t.name + "#" + std::to_string(next_copy_number()), nullptr, true);
    }
    root->name_ = t.name + "#" + std::to_string(next_copy_number());
    root->local_position_ = position;
    root->local_rotation_ = rotation;
    activate_built(first);
    return *root;
}

Vec3 SceneImpl::template_position(const Template& t) const { return engine_.prototypes().position(t); }

Quat SceneImpl::template_rotation(const Template& t) const { return engine_.prototypes().rotation(t); }

}  // namespace ga
