// The engine's navigation agents and a scene's crowd: agents in the
// navigation world, and the crowd step that moves and turns their objects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/backends.hpp"
#include "engine/core/turn_limit.hpp"
#include "platform/navigation.hpp"

namespace ga {

class SceneCrowd;

// The platform's NavMeshAgent plus its agent in the crowd. The registry
// makes this type wherever a scene or game code asks for a NavMeshAgent.
class NavMeshAgentImpl final : public NavMeshAgent {
public:
    bool set_destination(const Vec3& target) override;
    bool path_pending() const override;
    Vec3 destination() const override { return destination_; }
    Vec3 velocity() const override;
    void set_speed(float s) override;
    void set_acceleration(float a) override;
    void warp(const Vec3& position) override;

    void visit_fields(FieldVisitor& v) override;
    void on_enable() override;
    void on_disable() override;
    ~NavMeshAgentImpl() override;

private:
    friend class SceneCrowd;
    NavBackend* nav() const;
    // A position written by code since the crowd last moved the object
    // counts from where it was written.
    void catch_up(NavBackend& nav);

    std::int32_t agent_ = -1;  // -1: not in the crowd
    Vec3 written_position_{};  // where the crowd last put the object
    Vec3 destination_{};
    bool path_pending_ = false;  // mirrored for dumps
    bool listed_ = false;        // in its scene's crowd list
};

class SceneCrowd {
public:
    void enabled(NavMeshAgentImpl& a);
    void destroyed(NavMeshAgentImpl& a);

    // One crowd update of `dt` seconds: agents whose objects were moved by
    // code are held there through it; then every agent's object takes the
    // crowd's position and turns toward its motion, at most angularSpeed.
    void step(NavBackend& nav, float dt);

private:
    std::vector<NavMeshAgentImpl*> agents_;
    // Reused by every step: one read per agent, and the directions of the
    // agents moving fast enough to turn with the headings they want.
    struct Read {
        static constexpr std::size_t kNoTurn = static_cast<std::size_t>(-1);
        NavBackend::AgentState state;
        std::size_t heading = kNoTurn;  // index into headings_ / wants_
    };
    std::vector<Read> reads_;
    std::vector<Vec3> headings_;
    std::vector<Quat> wants_;
    TurnLimit turn_limit_;
};

}  // namespace ga
