#include "engine/window_sdl/touch_tracker.hpp"

#include <algorithm>

namespace ga::platform_sdl {
namespace {

bool is_active(TouchPhase p) { return p == TouchPhase::began || p == TouchPhase::moved || p == TouchPhase::stationary; }

}  // namespace

void TouchTracker::begin_frame() {
    std::erase_if(touches_, [](const TouchPoint& t) { return !is_active(t.phase); });
    for (TouchPoint& t : touches_) t.phase = TouchPhase::stationary;
    std::vector<Event> replay;
    replay.swap(held_);
    for (const Event& e : replay) apply(e);
}

void TouchTracker::press(std::int64_t id, Vec2 position_px) { apply({Kind::press, id, position_px}); }
void TouchTracker::move(std::int64_t id, Vec2 position_px) { apply({Kind::move, id, position_px}); }
void TouchTracker::release(std::int64_t id, Vec2 position_px) { apply({Kind::release, id, position_px}); }
void TouchTracker::cancel(std::int64_t id) { apply({Kind::cancel, id, {}}); }

void TouchTracker::cancel_all() {
    // Held-over presses never reach the game either.
    std::erase_if(held_, [](const Event& e) { return e.kind == Kind::press || e.kind == Kind::move; });
    for (TouchPoint& t : touches_) {
        if (is_active(t.phase) && !has_held(t.id)) {
            if (t.phase == TouchPhase::began) {
                held_.push_back({Kind::cancel, t.id, t.position_px});
            } else {
                t.phase = TouchPhase::cancelled;
            }
        }
    }
}

bool TouchTracker::is_down(std::int64_t id) const {
    // A press or release held over for the next frame has already happened:
    // the latest one of this id decides.
    for (auto e = held_.rbegin(); e != held_.rend(); ++e) {
        if (e->id != id) continue;
        if (e->kind == Kind::press) return true;
        if (e->kind == Kind::release || e->kind == Kind::cancel) return false;
    }
    const auto it = std::find_if(touches_.begin(), touches_.end(), [&](const TouchPoint& t) { return t.id == id; });
    return it != touches_.end() && is_active(it->phase);
}

TouchPoint* TouchTracker::find(std::int64_t id) {
    const auto it = std::find_if(touches_.begin(), touches_.end(), [&](const TouchPoint& t) { return t.id == id; });
    return it == touches_.end() ? nullptr : &*it;
}

bool TouchTracker::has_held(std::int64_t id) const {
    return std::any_of(held_.begin(), held_.end(), [&](const Event& e) { return e.id == id; });
}

void TouchTracker::apply(const Event& e) {
    // Once one event of an id waits for the next frame, the later ones wait
    // behind it so they keep their order.
    if (has_held(e.id)) {
        held_.push_back(e);
        return;
    }
    TouchPoint* t = find(e.id);
    switch (e.kind) {
        case Kind::press:
            if (t == nullptr) {
                touches_.push_back({e.id, e.position, TouchPhase::began});
            } else if (!is_active(t->phase)) {
                held_.push_back(e);
            } else if (!(t->position_px == e.position)) {
                // A press of a touch that is already down: its release was
                // lost, so carry on with the same touch.
                t->position_px = e.position;
                if (t->phase == TouchPhase::stationary) t->phase = TouchPhase::moved;
            }
            return;
        case Kind::move:
            if (t == nullptr || !is_active(t->phase) || t->position_px == e.position) return;
            t->position_px = e.position;
            if (t->phase == TouchPhase::stationary) t->phase = TouchPhase::moved;
            return;
        case Kind::release:
        case Kind::cancel:
            if (t == nullptr || !is_active(t->phase)) return;
            if (t->phase == TouchPhase::began) {
                // Let the game see it go down first.
                held_.push_back(e);
                return;
            }
            if (e.kind == Kind::release) t->position_px = e.position;
            t->phase = e.kind == Kind::release ? TouchPhase::ended : TouchPhase::cancelled;
            return;
    }
}

}  // namespace ga::platform_sdl
