// Plays the player's side of a match through the same touch input a person
// uses: it picks the nearest character it may grab in the current phase and
// holds a finger over it, and it runs from characters that may grab it when
// one of them is closer than its own target.
#pragma once

#include "app/held_touch.hpp"
#include "platform/maths.hpp"

namespace ga {

class Scene;

class Autopilot {
public:
    // Puts the coming frame's step on `finger`: down (or on) where it aims,
    // or released when there is nothing to do.
    static void steer(Scene& scene, Vec2 screen, HeldTouch& finger);
};

}  // namespace ga
