// Touch steering of the player's character: the point under the first
// finger, at the character's depth, becomes the destination of its
// navigation agent, and the character turns smoothly toward it. Every
// character carries one; only the player's acts.
#pragma once

#include <string_view>

#include "platform/maths.hpp"
#include "platform/objects.hpp"

namespace ga {

class RigidBody;
class NavMeshAgent;

class MovePlayer : public Component {
public:
    static constexpr std::string_view kTypeName = "MovePlayer";

    Handle<RigidBody> playerRb;  // the character's own rigid body (template data)
    Vec3 touchedPos{};
    Handle<NavMeshAgent> navActive;
    float speedRotation = 3.0f;  // turn fraction per second of physics time

    void visit_fields(FieldVisitor& v) override;
    void on_start() override;
    void on_physics_step() override;
};

}  // namespace ga
