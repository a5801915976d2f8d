/*
 * Borrows the director's character as target while none is set, then eases towards target plus
 * offset, carrying camVel from one frame to the next.
 */
#include "game/match/camera_follow.hpp"

#include "game/match/instantiate_player.hpp"
#include "platform/fields.hpp"
#include "platform/scenes.hpp"

namespace ga {

void CameraFollow::visit_fields(FieldVisitor& v) {
    v("target", target);
    v("camVel", camVel);
    v("smoothSpeed", smoothSpeed);
    v("offset", offset);
}

void CameraFollow::on_after_frame() {
    if (!target) {
        if (const auto* director = scene().find_component<InstantiatePlayer>()) target = director->activePlayer;
    }
    if (!target) return;
    const Vec3 desired = target->position() + offset;
    object().set_position(smooth_damp(object().position(), desired, camVel, smoothSpeed, services().time().delta));
    // Turned after the move, so the aim starts from the new position.
    object().look_at(target->position(), kWorldUp);
}

}  // namespace ga
