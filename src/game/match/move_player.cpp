/*
 * Steers one character from the first touch, once per physics step. Each step goes on only if the
 * director's active player has the rigid body bound here, then projects the finger into the world,
 * hands that point to the navigation agent and turns the object toward it. The agent is looked up
 * once at start; without one the object still turns but gets no destination.
 */
#include "game/match/move_player.hpp"

#include "game/match/instantiate_player.hpp"
#include "platform/camera.hpp"
#include "platform/fields.hpp"
#include "platform/frame.hpp"
#include "platform/input.hpp"
#include "platform/navigation.hpp"
#include "platform/physics.hpp"
#include "platform/scenes.hpp"

namespace ga {

namespace {
// Points closer than this count as the same point.
constexpr float kSamePointSquared = 1e-10f;
}  // namespace

void MovePlayer::visit_fields(FieldVisitor& v) {
    v("playerRb", playerRb);
    v("touchedPos", touchedPos);
    v("navActive", navActive);
    v("speedRotation", speedRotation);
}

void MovePlayer::on_start() { navActive = object().get_component<NavMeshAgent>(); }

void MovePlayer::on_physics_step() {
    const auto* director = scene().find_component<InstantiatePlayer>();
    if (!director || !director->activePlayer) return;
    RigidBody* rb = director->activePlayer->get_component<RigidBody>();
    if (!rb || rb != playerRb.get()) return;  // only the player's character steers

    Input& input = services().input();
    if (input.touch_count() == 0) return;
    const Touch& touch = input.touch(0);
    if (touch.phase != TouchPhase::moved && touch.phase != TouchPhase::stationary) return;

    const Camera* camera = main_camera(scene());
    if (!camera) return;
    const Vec3 body = rb->position();
    // A touch has only x and y, so the body's own screen depth is fed back into the unprojection.
    const float depth = camera->world_to_screen(body).z;
    touchedPos = camera->screen_to_world({touch.position.x, touch.position.y, depth});

    if (length_squared(touchedPos - body) >= kSamePointSquared) {
        if (NavMeshAgent* agent = navActive.get()) agent->set_destination(touchedPos);
        const Quat want = look_rotation(touchedPos - body, kWorldUp);
        // Slerp covers a fraction of the angle still left, so the turn slows as it nears the
        // target.
        object().set_rotation(slerp(object().rotation(), want, speedRotation * FrameTime::kPhysicsStep));
    }
}

}  // namespace ga
