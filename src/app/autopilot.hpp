// Plays the player's side of a match through the same touch input a person
// uses, by one of four strategies:
// - chase: picks the nearest character it may grab in the current phase and
//   holds a finger over it, and runs from characters that may grab it when
//   one of them is closer than its own target;
// - flee: only runs, from the nearest character that may grab it;
// - idle: never touches the screen;
// - wander: steers to random reachable points, a new one every few seconds,
//   as the bots do.
// One Autopilot plays one match: wander keeps its point and its clock, and
// draws from its own generator, never the game's, so the bots see the same
// draws whichever strategy the player follows.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "app/held_touch.hpp"
#include "platform/maths.hpp"

namespace ga {

class Scene;

enum class Strategy { chase, flee, idle, wander };

inline constexpr Strategy kStrategies[] = {Strategy::chase, Strategy::flee, Strategy::idle, Strategy::wander};

std::string_view strategy_name(Strategy s);
std::optional<Strategy> strategy_from_name(std::string_view name);

class Autopilot {
public:
    // `seed` seeds wander's own generator.
    explicit Autopilot(Strategy strategy = Strategy::chase, std::uint64_t seed = 0);

    // Puts the coming frame's step on `finger`: down (or on) where it aims,
    // or released when there is nothing to do. `dt` is the frame's time.
    void steer(Scene& scene, Vec2 screen, float dt, HeldTouch& finger);

    Strategy strategy() const { return strategy_; }

private:
    Strategy strategy_;
    Random random_;
    std::optional<Vec3> wander_target_;
    float wander_clock_ = 0.0f;
};

}  // namespace ga
