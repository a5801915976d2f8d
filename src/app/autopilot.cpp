#include "app/autopilot.hpp"

#include <algorithm>
#include <limits>

#include "game/indices.hpp"
#include "game/match/instantiate_player.hpp"
#include "platform/camera.hpp"
#include "platform/scenes.hpp"

namespace ga {

namespace {
// How far ahead of the player a flight aims, and how close a rival must be
// before the player runs instead of chasing.
constexpr float kFleeDistance = 4.0f;
constexpr float kThreatMargin = 0.6f;
}  // namespace

void Autopilot::steer(Scene& scene, Vec2 screen, HeldTouch& finger) {
    auto lift = [&] { finger.release(); };
    const auto* director = scene.find_component<InstantiatePlayer>();
    const Camera* camera = main_camera(scene);
    if (!director || !camera || !director->activePlayer) return lift();
    Object* player = director->otherPlayers[slots::kPlayer];
    if (!player || !player->active_self()) return lift();

    const Vec3 me = player->position();
    const float my_kind = director->plPrefabNo[0];
    const Object* target = nullptr;
    float target_distance = std::numeric_limits<float>::max();
    const Object* threat = nullptr;
    float threat_distance = std::numeric_limits<float>::max();
    for (std::size_t s = 1; s < director->otherPlayers.size(); ++s) {
        const Object* bot = director->otherPlayers[s];
        if (!bot || !bot->active_self()) continue;
        const bool same_kind = director->plPrefabNo[s] == my_kind;
        // Whoever the player may grab may grab it back: the same set.
        const bool rival = director->noMoreSimilarPlayers ? !same_kind : same_kind;
        if (!rival) continue;
        const float d = distance(me, bot->position());
        if (d < target_distance) {
            threat = target;
            threat_distance = target_distance;
            target = bot;
            target_distance = d;
        } else if (d < threat_distance) {
            threat = bot;
            threat_distance = d;
        }
    }
    Vec3 aim;
    if (target && !(threat && threat_distance < target_distance + kThreatMargin && threat_distance < 2.5f)) {
        aim = target->position();
    } else if (threat) {
        const Vec3 away = normalized(Vec3{me.x - threat->position().x, 0.0f, me.z - threat->position().z});
        aim = me + away * kFleeDistance;
    } else {
        return lift();  // nobody to chase: let go
    }

    const Vec3 s = camera->world_to_screen(aim);
    if (s.z <= 0.0f) return lift();
    const Vec2 at{std::clamp(s.x, 0.0f, screen.x - 1.0f), std::clamp(s.y, 0.0f, screen.y - 1.0f)};
    finger.touch(at, !finger.down() ? TouchPhase::began
                     : at == finger.position() ? TouchPhase::stationary
                                               : TouchPhase::moved);
}

}  // namespace ga
