/*
 * Chooses a point in the world for the player to head for and holds a finger over its place on the
 * screen, once per frame. Chase and flee work it out afresh from the rivals' positions, while
 * wander keeps its point and clock between calls. Every path through steer ends in either a touch
 * or a release, so no finger stays down from an earlier frame by accident.
 */
#include "app/autopilot.hpp"

#include <algorithm>
#include <limits>

#include "game/indices.hpp"
#include "game/match/instantiate_player.hpp"
#include "platform/camera.hpp"
#include "platform/navigation.hpp"
#include "platform/scenes.hpp"

namespace ga {

namespace {
// How far ahead of the player a flight aims, and how close a rival must be
// before the chasing player runs instead.
constexpr float kFleeDistance = 4.0f;
// Chase turns to flight when the second rival is both less than this much farther than the nearest
// and within kThreatRange. With rivals at 2.0 and 2.4 it runs, since 2.4 is below 2.6 and 2.5;
// with 1.0 and 2.0 it keeps chasing, since 2.0 is not below 1.6.
constexpr float kThreatMargin = 0.6f;
constexpr float kThreatRange = 2.5f;
// Wander: the bots' own rhythm and reach, and how close counts as arrived.
constexpr float kWanderSeconds = 3.5f;
constexpr float kArrived = 0.5f;

// The nearest rival (one the player may grab, and so one that may grab it)
// and the second nearest.
struct Rivals {
    const Object* nearest = nullptr;
    float nearest_distance = std::numeric_limits<float>::max();
    const Object* second = nullptr;
    float second_distance = std::numeric_limits<float>::max();
};

// Empty and inactive slots are skipped. With fewer than two rivals the missing pointers stay null
// and their distances stay at the largest float; second is set only once nearest is.
Rivals find_rivals(const InstantiatePlayer& director, const Vec3& me) {
    Rivals r;
    const float my_kind = director.plPrefabNo[slots::kPlayer];
    for (std::size_t s = slots::kFirstBot; s < director.otherPlayers.size(); ++s) {
        const Object* bot = director.otherPlayers[s];
        if (!bot || !bot->active_self()) continue;
        const bool same_kind = director.plPrefabNo[s] == my_kind;
        // Whoever the player may grab may grab it back: the same set.
        const bool rival = director.noMoreSimilarPlayers ? !same_kind : same_kind;
        if (!rival) continue;
        const float d = distance(me, bot->position());
        // The old nearest must move down before it is overwritten. Distances 3, 5, 2 give nearest
        // 3, then second 5, then nearest 2 with second 3.
        if (d < r.nearest_distance) {
            r.second = r.nearest;
            r.second_distance = r.nearest_distance;
            r.nearest = bot;
            r.nearest_distance = d;
        } else if (d < r.second_distance) {
            r.second = bot;
            r.second_distance = d;
        }
    }
    return r;
}

// Height is left out of the direction, so the aim keeps the player's own height.
Vec3 away_from(const Vec3& me, const Object& threat) {
    const Vec3 away = normalized(Vec3{me.x - threat.position().x, 0.0f, me.z - threat.position().z});
    return me + away * kFleeDistance;
}
}  // namespace

std::string_view strategy_name(Strategy s) {
    switch (s) {
        case Strategy::chase: return "chase";
        case Strategy::flee: return "flee";
        case Strategy::idle: return "idle";
        case Strategy::wander: return "wander";
    }
    return "?";
}

std::optional<Strategy> strategy_from_name(std::string_view name) {
    for (Strategy s : kStrategies)
        if (strategy_name(s) == name) return s;
    return std::nullopt;
}

Autopilot::Autopilot(Strategy strategy, std::uint64_t seed) : strategy_(strategy), random_(seed) {}

void Autopilot::steer(Scene& scene, Vec2 screen, float dt, HeldTouch& finger) {
    auto lift = [&] { finger.release(); };
    if (strategy_ == Strategy::idle) return lift();
    const auto* director = scene.find_component<InstantiatePlayer>();
    const Camera* camera = main_camera(scene);
    if (!director || !camera || !director->activePlayer) return lift();
    Object* player = director->otherPlayers[slots::kPlayer];
    if (!player || !player->active_self()) return lift();

    const Vec3 me = player->position();
    Vec3 aim;
    if (strategy_ == Strategy::wander) {
        wander_clock_ += dt;
        // A missing target also meets this test, so a failed search is tried again on the next
        // frame with a new draw.
        if (!wander_target_ || wander_clock_ > kWanderSeconds || distance(me, *wander_target_) < kArrived) {
            const Vec3 p =
                director->object().position() + random_.inside_unit_sphere() * InstantiatePlayer::kWanderRadius;
            wander_target_ = nav_nearest_point(scene, p, InstantiatePlayer::kWanderRadius, 1u);
            wander_clock_ = 0.0f;
        }
        if (!wander_target_) return lift();
        aim = *wander_target_;
    } else {
        const Rivals r = find_rivals(*director, me);
        if (strategy_ == Strategy::flee) {
            if (!r.nearest) return lift();
            aim = away_from(me, *r.nearest);
        } else if (r.nearest && !(r.second && r.second_distance < r.nearest_distance + kThreatMargin &&
                                  r.second_distance < kThreatRange)) {
            // The second rival is far enough away, or there is none, so the nearest is worth going
            // for.
            aim = r.nearest->position();
        } else if (r.second) {
            aim = away_from(me, *r.second);
        } else {
            return lift();  // nobody to chase: let go
        }
    }

    const Vec3 s = camera->world_to_screen(aim);
    // An aim without positive depth is not in front of the camera, so its x and y give no usable
    // place to touch.
    if (s.z <= 0.0f) return lift();
    // Aims off the screen are pulled to its edge, which keeps roughly their direction. The last
    // pixel is size minus one: at width 1280, x stops at 1279.
    const Vec2 at{std::clamp(s.x, 0.0f, screen.x - 1.0f), std::clamp(s.y, 0.0f, screen.y - 1.0f)};
    finger.touch(at, !finger.down()            ? TouchPhase::began
                     : at == finger.position() ? TouchPhase::stationary
                                               : TouchPhase::moved);
}

}  // namespace ga
