/*
 * Turns queued touch steps into at most one touch a frame: the oldest queued step goes out first,
 * and once the queue is empty the held touch repeats.
 */
#include "app/held_touch.hpp"

namespace ga {

namespace {
bool lifts(TouchPhase p) { return p == TouchPhase::ended || p == TouchPhase::cancelled; }
}  // namespace

void HeldTouch::touch(Vec2 position_px, TouchPhase phase) {
    pending_.push_back({kId, position_px, phase});
    position_ = position_px;
    down_ = !lifts(phase);
}

void HeldTouch::release() {
    if (down_) touch(position_, TouchPhase::ended);
}

std::span<const Touch> HeldTouch::next_frame() {
    if (!pending_.empty()) {
        frame_ = pending_.front();
        pending_.pop_front();
        if (lifts(frame_.phase)) {
            held_.reset();
        } else {
            held_ = frame_;
            // A press must begin only once: a single began followed by three frames gives began,
            // stationary, stationary.
            if (frame_.phase == TouchPhase::began) held_->phase = TouchPhase::stationary;
        }
        return {&frame_, 1};
    }
    if (!held_) return {};
    frame_ = *held_;
    return {&frame_, 1};
}

}  // namespace ga
