// A listener told where Engine::run_frame is, for profilers and benchmarks
// that want the cost of each phase of a real frame. Engines run without one
// unless given one; with none, a frame pays one untaken branch per phase.
#pragma once

#include <cstdint>

namespace ga {

// The phases of a frame in the order they end (see platform/frame.hpp).
// physics_step ends once per fixed step, so zero or more times a frame.
enum class FramePhase : std::uint8_t {
    scene_switch,  // a requested scene built and made active (only when one was requested)
    starts,        // pending start-ups
    physics_step,  // one fixed step: on_physics_step, trigger detection, on_trigger_enter
    ui,            // advertising reports, then the UI step (typing, touches, clicks)
    frame_steps,   // on_frame of every component
    sequences,
    crowd,  // navigation agents moved
    animators,
    after_frame,  // on_after_frame of every component
    removals,
    audio,         // sources synced, the audio backend updated
    end_of_frame,  // the end-of-frame hook (preferences to disk)
};

class FrameProbe {
public:
    virtual ~FrameProbe() = default;
    // Called on the frame's own thread as `phase` ends; must not touch the engine.
    virtual void phase_ended(FramePhase phase) = 0;
};

}  // namespace ga
