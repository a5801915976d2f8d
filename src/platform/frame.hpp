// The frame loop and sequences.
//
// One frame, in this order:
//   input events gathered -> scene switch, if one was requested -> pending
//   start-ups -> physics steps (fixed 0.02 s, zero or more; each runs
//   on_physics_step, then trigger detection and on_trigger_enter) ->
//   advertising reports, then the UI step (typing to the focused field,
//   touches on the UI, clicks to their bound operations), then on_frame ->
//   sequence steps -> navigation agents move (crowd update) -> animators ->
//   on_after_frame -> delayed removals, preferences to disk -> render.
// Within a step, components run in creation order.
//
// Sequences are C++20 coroutines returning `Sequence`:
//
//     Sequence Blink(Object* o) {
//         o->set_active(true);
//         co_await wait_seconds(2.0f);   // first frame whose time has reached 2 s
//         o->set_active(false);
//         co_await next_frame();         // the next frame's sequence step
//     }
//     ...
//     start_sequence(Blink(star));      // runs up to the first co_await now
//
// A sequence's later steps run in the sequence step of a later frame. It ends
// when its body returns, or at once and for good when the object of the
// component that started it stops being active in the hierarchy, or when the
// scene is left. Sequences never cancel one another.
#pragma once

#include <cstdint>
#include <exception>
#include <utility>
#include "platform/std_compat.hpp"  // <coroutine>, or what stands in for it

namespace ga {

// Frame timing, read-only for game code.
struct FrameTime {
    // The fixed physics step, seconds.
    static constexpr float kPhysicsStep = 0.02f;
    // The longest frame the game plays, seconds: a longer one (a stall, a
    // slow device, a headless run asked for big steps) plays as this long,
    // so the game runs slower instead of skipping ahead. It is also the most
    // time the physics steps catch up in one frame.
    static constexpr float kMaxDelta = 0.25f;

    float delta = 0.0f;       // this frame's time, seconds, at most kMaxDelta
    double time = 0.0;        // sum of all frame times since the engine started, seconds
    std::uint64_t frame = 0;  // frames run since the engine started, counting this one
};

struct NextFrame {};
struct WaitSeconds {
    float seconds = 0.0f;
};
inline NextFrame next_frame() { return {}; }
inline WaitSeconds wait_seconds(float seconds) { return {seconds}; }

class SequenceRunner;

class Sequence {
public:
    struct promise_type {
        enum class Wait { none, next_frame, seconds };

        // Filled by the runner before the first resume.
        const FrameTime* clock = nullptr;
        Wait wait = Wait::none;
        std::uint64_t yielded_in_frame = 0;
        double wake_at = 0.0;

        Sequence get_return_object() { return Sequence{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        // Created suspended: the runner runs the first step inside start_sequence.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        // Game code does not throw; a throwing sequence is a programming error.
        void unhandled_exception() { std::terminate(); }

        std::suspend_always await_transform(NextFrame) {
            wait = Wait::next_frame;
            yielded_in_frame = clock->frame;
            return {};
        }
        std::suspend_always await_transform(WaitSeconds w) {
            wait = Wait::seconds;
            yielded_in_frame = clock->frame;
            wake_at = clock->time + static_cast<double>(w.seconds);
            return {};
        }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Sequence() = default;
    Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Sequence& operator=(Sequence&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Sequence(const Sequence&) = delete;
    Sequence& operator=(const Sequence&) = delete;
    ~Sequence() { reset(); }

    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine to its runner, which destroys it when it ends.
    Handle release() { return std::exchange(handle_, {}); }

private:
    explicit Sequence(Handle h) : handle_(h) {}
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

}  // namespace ga
