// One finger moved by steps rather than by a hand: a scenario's `touch` and
// `release`, the autopilot of `simulate` and the benchmarks. Its life is
// one rule wherever it is used:
// - touch(position, phase) is delivered in the next frame; the finger then
//   stays down, as stationary after began and as the phase given after
//   moved or stationary, until a step changes it;
// - a touch with phase ended or cancelled is delivered for one frame, and
//   then the finger is up;
// - release() is an ended at the last position (nothing while up).
// Steps given between the same two frames are delivered one frame each, in
// order, so a press and a release with no frame between still make a tap,
// as the window's touch tracker holds quick taps over.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "platform/input.hpp"

namespace ga {

class HeldTouch {
public:
    // The touch's id in the engine's input.
    static constexpr std::int64_t kId = 0;

    void touch(Vec2 position_px, TouchPhase phase);
    void release();

    // The coming frame's touches (none or one), moving the life on by a
    // frame. The span is valid until the next call.
    std::span<const Touch> next_frame();

    // Down once every step given so far is delivered.
    bool down() const { return down_; }
    // Where the last step put it.
    Vec2 position() const { return position_; }

private:
    std::deque<Touch> pending_;
    std::optional<Touch> held_;  // what a frame with no new step shows
    Touch frame_{};
    bool down_ = false;
    Vec2 position_{};
};

}  // namespace ga
