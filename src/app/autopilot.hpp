// Plays the player's side of a match through the same touch input a person
// uses: it picks the nearest character it may grab in the current phase and
// holds a finger over it, and it runs from characters that may grab it when
// one of them is closer than its own target.
#pragma once

#include <optional>

#include "platform/input.hpp"
#include "platform/maths.hpp"

namespace ga {

class Scene;

class Autopilot {
public:
    // The touch for the coming frame, or nullopt to lift the finger.
    std::optional<Touch> next_touch(Scene& scene, Vec2 screen);

private:
    bool down_ = false;
    Vec2 last_{};
};

}  // namespace ga
