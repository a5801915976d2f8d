/*
 * Takes components from construction through creation, enable, start, steps and removal.
 * new_object and new_component only build and register; activate_built then runs the creation and
 * enable steps and queues start-ups, run_pending_starts makes components runnable, and the step
 * phases call the runnable ones. Flags in each component's state record the stages already passed,
 * so activation can be asked for again without repeating them. Removals are queued with a due time
 * and carried out by run_removals, which afterwards compacts the lists.
 */
#include "engine/core/scene_impl.hpp"

#include <algorithm>

#include "engine/core/audio_source_impl.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/engine_key.hpp"
#include "engine/core/object_impl.hpp"
#include "engine/core/prototypes.hpp"
#include "engine/core/scene_loader.hpp"
#include "platform/ui.hpp"

namespace ga {

SceneImpl::SceneImpl(Engine& engine, std::string name, int build_index, Worlds worlds)
    : engine_(engine), name_(std::move(name)), build_index_(build_index), sequences_(engine.time()) {
    // Both world pointers then stay null, which run_physics_step and run_crowd test for.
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
        // All are marked before the first is destroyed, so a destructor that looks up another
        // component through component_in_slot gets null.
        if (s.component) state_of(*s.component).removed = true;
    }
    ++components_epoch_;
    for (Slot& s : slots_) s.component.reset();
    objects_.clear();
    nav_.reset();
    collision_.reset();
}

Services& SceneImpl::services() const { return engine_; }

// Walks one segment at a time: "Ship/Gun" picks the root "Ship", then its child "Gun". The first
// root with a matching name is final; if it lacks the child the result is null, even when a later
// root of the same name has it.
Object* SceneImpl::find(std::string_view path) const {
    if (path.empty()) return nullptr;
    std::size_t start = 0;
    const Object* current = nullptr;
    while (start <= path.size()) {
        const std::size_t slash = path.find('/', start);
        const std::string_view seg =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        const Object* next = nullptr;
        if (!current) {
            for (const Object* r : roots_)
                if (r->name() == seg) {
                    next = r;
                    break;
                }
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
            if (c && !state_of(*c).removed) {
                found = c;
                break;
            }
    }
    cached = FoundType{type, components_epoch_, found};
    return found;
}

Object& SceneImpl::new_object(std::string name, Object* parent, bool active) {
    // Active in hierarchy is worked out now; the steps wait for activation.
    objects_.push_back(std::make_unique<ObjectImpl>(*this, std::move(name), ++objects_made_, parent, active, roots_));
    return *objects_.back();
}

Object& SceneImpl::create_object(std::string_view name, Object* parent) {
    Object& o = new_object(std::string(name), parent, true);
    return o;
}

Component& SceneImpl::new_component(Object& o, const ComponentType& type) {
    std::unique_ptr<Component> c = type.make();
    Component* raw = c.get();
    ComponentState& st = state_of(*raw);
    st.object = &o;
    st.type = &type;
    st.type_id = type.id;
    std::uint32_t slot;
    // A reused slot keeps the generation that destroy_component raised. If slot 3 was freed at
    // generation 1, its next component gets generation 2, and a lookup for slot 3, generation 1
    // gives null.
    if (!free_slots_.empty()) {
        slot = free_slots_.back();
        free_slots_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot].component = std::move(c);
    st.slot = slot;
    st.generation = slots_[slot].generation;
    ObjectImpl::of(o).add_component(*raw);
    by_type_[type.id].push_back(raw);
    ++components_epoch_;
    // Listing a component here does not make it step yet: run_list skips it until its start has
    // run and set runnable.
    if (type.steps & kStepPhysics) physics_list_.push_back(raw);
    if (type.steps & kStepFrame) frame_list_.push_back(raw);
    if (type.steps & kStepAfterFrame) after_list_.push_back(raw);
    if (type.id == type_id_of<Animator>()) animators_.push_back(static_cast<Animator*>(raw));
    return *raw;
}

bool SceneImpl::takes_step(const Component& c, std::uint32_t step) {
    const ComponentType* type = state_of(c).type;
    return type != nullptr && (type->steps & step) != 0;
}

Component* SceneImpl::component_in_slot(std::uint32_t slot, std::uint32_t generation) const {
    if (slot >= slots_.size()) return nullptr;
    const Slot& s = slots_[slot];
    if (s.generation != generation || !s.component || state_of(*s.component).removed) return nullptr;
    return s.component.get();
}

void SceneImpl::activate_built(std::size_t first_object) {
    // Objects built by one file are activated in creation order, each
    // component running its creation step and then its enable step.
    for (std::size_t i = first_object; i < objects_.size(); ++i) {
        Object& o = *objects_[i];
        if (!o.active_in_hierarchy()) continue;
        // By index: a step may add components to the object.
        for (std::size_t k = 0; k < o.components().size(); ++k) {
            if (!o.active_in_hierarchy()) break;  // an earlier step switched it off
            activate_component(*o.components()[k]);
        }
    }
}

void SceneImpl::activate_component(Component& c) {
    ComponentState& st = state_of(c);
    if (st.removed) return;
    if (!st.created) {
        // Set before the call, so that a creation step which leads back here does not run a second
        // time.
        st.created = true;
        c.on_create();
    }
    // The conditions are read after on_create, which may have disabled the component or its
    // object.
    if (st.object->active_in_hierarchy() && st.enabled && !st.live_enabled && !st.removed) {
        st.live_enabled = true;
        c.on_enable();
    }
    // on_enable may have switched the component off again, in which case nothing is queued.
    // start_pending keeps a component that is toggled several times before its start from being
    // queued twice.
    if (!st.started && !st.start_pending && st.live_enabled) {
        st.start_pending = true;
        pending_starts_.push_back(&c);
    }
    update_runnable(c);
}

void SceneImpl::deactivate_component(Component& c) {
    ComponentState& st = state_of(c);
    // Pairs each on_disable with an earlier on_enable. The started flag is left alone, so a
    // component switched back on becomes runnable again without a second on_start.
    if (!st.live_enabled) return;
    st.live_enabled = false;
    st.runnable = false;
    sequences_.stop_owned_by(c);
    c.on_disable();
}

void SceneImpl::update_runnable(Component& c) {
    ComponentState& st = state_of(c);
    // Keeps the answer to three conditions in one flag for run_list. Call this after changing any
    // of them, or the component will step at the wrong time.
    st.runnable = st.started && st.live_enabled && !st.removed;
}

void SceneImpl::on_hierarchy_active_changed(Object& o, bool active) {
    // While a copy or file is being built no steps may run; activate_built handles the finished
    // objects afterwards.
    if (building_) return;
    for (std::size_t k = 0; k < o.components().size(); ++k) {
        Component& c = *o.components()[k];
        if (active) {
            // Checked for each component, since an earlier one's step may have switched the object
            // off again.
            if (o.active_in_hierarchy()) activate_component(c);
        } else {
            deactivate_component(c);
        }
    }
}

void SceneImpl::on_component_enabled_changed(Component& c) {
    ComponentState& st = state_of(c);
    if (building_ || st.removed) return;
    // Enabling a component in an inactive object does nothing now; its enable step runs when the
    // object becomes active.
    if (st.enabled && st.object->active_in_hierarchy()) {
        activate_component(c);
    } else if (!st.enabled) {
        deactivate_component(c);
    }
}

void SceneImpl::run_pending_starts() {
    // Start-ups can make new objects; their start-ups run in this same pass.
    for (std::size_t i = 0; i < pending_starts_.size(); ++i) {
        Component* c = pending_starts_[i];
        ComponentState& st = state_of(*c);
        // Cleared before the checks, so a component skipped for being off can be queued again by
        // its next activation.
        st.start_pending = false;
        if (st.removed || st.started) continue;
        if (!st.live_enabled) continue;  // switched off before its start; starts when back on
        st.started = true;
        c->on_start();
        // Worked out after on_start, so a component that disables itself there does not step.
        update_runnable(*c);
    }
    pending_starts_.clear();
}

void SceneImpl::run_list(std::vector<Component*>& list, void (Component::*step)()) {
    // By index: a step may add components (appended, not yet started).
    for (std::size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        // Null entries are left by destroy_component until run_removals compacts the lists.
        if (c && state_of(*c).runnable) (c->*step)();
    }
}

void SceneImpl::run_physics_step() {
    run_list(physics_list_, &Component::on_physics_step);
    // The collision world advances after the components' own physics steps, so it works with what
    // they changed in this step.
    if (collision_) colliders_.step(*collision_);
}

void SceneImpl::run_frame_steps() { run_list(frame_list_, &Component::on_frame); }

void SceneImpl::run_after_frame_steps() { run_list(after_list_, &Component::on_after_frame); }

void SceneImpl::run_crowd(float dt) {
    if (nav_ && nav_->has_mesh()) crowd_.step(*nav_, dt);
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
    // A negative delay counts as zero. Even then the component stays until run_removals is next
    // called.
    removals_.push_back(Removal{ComponentHandle(&c), engine_.time().time + static_cast<double>(std::max(0.0f, delay))});
}

void SceneImpl::run_removals() {
    const double now = engine_.time().time;
    bool any = false;
    for (Removal& r : removals_) {
        // The small tolerance absorbs rounding in the summed times: a removal due at 5.00000005
        // goes when the clock reads 5.0.
        if (r.at > now + 1e-7) continue;
        if (Component* c = r.handle.get()) destroy_component(*c);
        r.handle.reset();
        any = true;
    }
    // A cleared handle marks a finished request, so all of them can be erased in one pass after
    // the loop.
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
    ComponentState& st = state_of(c);
    // Done first, while the component is still attached to its object and its slot, so on_disable
    // finds its surroundings intact.
    deactivate_component(c);
    st.removed = true;
    ++components_epoch_;
    st.runnable = false;
    Object& o = *st.object;
    ObjectImpl::of(o).drop_component(c);
    auto null_out = [&](std::vector<Component*>& v) {
        for (auto& p : v)
            if (p == &c) p = nullptr;
    };
    // Step and type lists get nulls rather than being shortened, which keeps the other entries at
    // their indices; run_removals closes the gaps later.
    null_out(physics_list_);
    null_out(frame_list_);
    null_out(after_list_);
    null_out(by_type_[st.type_id]);
    null_out(pending_starts_);
    if (st.type_id == type_id_of<Animator>()) std::erase(animators_, static_cast<Animator*>(&c));
    std::erase(pending_starts_, nullptr);
    lists_dirty_ = true;
    Slot& s = slots_[st.slot];
    // Handles that carry the old generation stop matching from here on, even once the slot holds
    // another component.
    ++s.generation;
    free_slots_.push_back(st.slot);
    s.component.reset();  // runs the destructor: backends let go of it here
}

// ---- backend bookkeeping -------------------------------------------------

void SceneImpl::register_audio_source(AudioSourceImpl& s) { audio_sources_.push_back(&s); }

// sync_audio calls through these plain pointers, so a source must be taken out before it is
// destroyed.
void SceneImpl::unregister_audio_source(AudioSourceImpl& s) { std::erase(audio_sources_, &s); }

// ---- templates -----------------------------------------------------------

Object& SceneImpl::instantiate(const Template& t, const Vec3& position, const Quat& rotation) {
    // Marks where the copy's objects begin, so that only objects from this index on are activated
    // below.
    const std::size_t first = objects_.size();
    std::string error;
    building_ = true;
    Object* root = engine_.prototypes().copy(*this, t, error);
    building_ = false;
    if (!root) {
        engine_.log().error(error);
        // A broken template still yields a valid reference: an empty object with the usual name.
        // Copy numbers are shared by all templates in the scene, so a "Crate#1" may be followed by
        // a "Lamp#2".
        return new_object(t.name + "#" + std::to_string(next_copy_number()), nullptr, true);
    }
    ObjectImpl& copy = ObjectImpl::of(*root);
    copy.rename(t.name + "#" + std::to_string(next_copy_number()));
    // Name and placement are set before activation, so creation and enable steps already see the
    // final ones.
    copy.place(position, rotation);
    activate_built(first);
    return *root;
}

// Read from the template's prototype, so asking adds no object to this scene.
Vec3 SceneImpl::template_position(const Template& t) const { return engine_.prototypes().position(t); }

Quat SceneImpl::template_rotation(const Template& t) const { return engine_.prototypes().rotation(t); }

}  // namespace ga
