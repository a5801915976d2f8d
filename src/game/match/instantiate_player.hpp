// The match director: builds the match (arena, navigation mesh, the
// player's character and five bots, each with a grab tool) and files the six
// characters in the roster. Every frame it counts the characters, ends the
// match, switches to the any-kind phase, opens and closes the grab zones and
// sends idle bots to new points.
//
// Slots (game/indices.hpp): roster index; 0 is the player's character, 1 to
// 5 are bots. Every per-slot array of the match has the roster's length. A
// character's kind number is the item number of the template it was copied
// from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/indices.hpp"
#include "platform/maths.hpp"
#include "platform/objects.hpp"

namespace ga {

class NavMeshAgent;
class NavMeshSurface;

class InstantiatePlayer : public Component {
public:
    static constexpr std::string_view kTypeName = "InstantiatePlayer";

    // Reach bounds of the grab zones, and the player's widening per target.
    static constexpr float kMinReach = 0.95f;
    static constexpr float kMaxReach = 1.05f;
    static constexpr float kPlayerReachPerTarget = 0.1f;
    static constexpr float kSpawnRadius = 15.0f;
    static constexpr float kWanderRadius = 14.0f;
    static constexpr float kWanderSeconds = 3.5f;  // strictly more than this between wanders
    static constexpr float kPlayerSpeed = 2.2f;
    static constexpr float kPlayerAcceleration = 2.0f;

    // Set in the match scene.
    std::vector<const Template*> myPrefabPlayers;  // by kind number
    Object* attack = nullptr;                      // the attack indicator
    Object* _statsWindow = nullptr;                // the result window
    std::vector<const Template*> _grabbers;        // by tool item number
    std::vector<const Template*> _arenas;          // by arena item number
    Handle<NavMeshSurface> _navMeshSurface;
    // Set by the code.
    std::int32_t activePlayerRandom = 0;
    std::int32_t otherPlayerRandom = 0;
    float timerMoveRandom = 0.5f;
    std::int32_t countActivePlayers = 0;
    Object* activePlayer = nullptr;
    Object* _grabberSelected = nullptr;
    SharedArray<Object*> otherPlayers = SharedArray<Object*>::make(slots::kRosterSize, nullptr);
    std::vector<Handle<NavMeshAgent>> nav;
    SharedArray<float> plPrefabNo;
    bool noMoreSimilarPlayers = false;
    bool _lastPlayerStanding = false;

    void visit_fields(FieldVisitor& v) override;
    void on_create() override;
    void on_enable() override;
    void on_frame() override;

    void InstArena(const std::vector<const Template*>& _arenas_, std::int32_t _arenaSelected_,
                   NavMeshSurface* _navMeshSurface_);
    void InstOtherPlayers(std::int32_t howMany, std::int32_t actPlayerRandom,
                          const std::vector<std::int32_t>& _activePlayersAvailable_, std::int32_t _count_);
    void InstNavMeshAgents(std::int32_t howMany);
    Vec3 RandomNavmeshLocation(float radius);
    void CalculateDistances(float minDist, float maxDist);

private:
    void attach_grab_tool(Object& character);
    // The stored selection, or item 0 when the stored number has no
    // template: one log line per key and match, however often it is read
    // (the grab tool's once per character).
    std::int32_t checked_selection(std::string_view key, std::size_t templates);
    std::vector<std::string> reported_keys_;
};

}  // namespace ga
