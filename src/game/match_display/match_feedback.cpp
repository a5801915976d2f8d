/*
 * Draws the match's visual cues: a ring that follows the player, a coloured mark on each open grab
 * zone and a burst when a character goes inactive. After each frame the player's state is gathered
 * once into a ZoneState, then every slot adds its own zone's details to a copy, and zone_look
 * turns the result into a look. wasActive carries each slot's state from one frame to the next,
 * which is how a disappearance is noticed.
 */
#include "game/match_display/match_feedback.hpp"

#include "game/indices.hpp"
#include "game/match/detect_col.hpp"
#include "game/match/instantiate_player.hpp"
#include "platform/fields.hpp"
#include "platform/rendering.hpp"
#include "platform/scenes.hpp"

namespace ga {
namespace {

// The arena's tag, which the grab zones never take in any phase.
constexpr std::string_view kArenaTag = "Arena";

void show(Object* o, bool on) {
    if (o != nullptr && o->active_self() != on) o->set_active(on);
}

}  // namespace

// With owner kind "3" and the latch off, a collider tagged "3" counts and "5" does not. With the
// latch on it is reversed: "5" counts, "3" does not, and neither does the arena.
bool zone_contact_counts(bool latch, std::string_view owner_kind_tag, std::string_view collider_tag) {
    if (!latch) return collider_tag == owner_kind_tag;
    return collider_tag != owner_kind_tag && collider_tag != kArenaTag;
}

// The tests run in order of priority: a closed zone has no other look, and the player's own zone
// keeps its look even when the player is inactive.
ZoneLook zone_look(const ZoneState& zone) {
    if (!zone.open) return ZoneLook::closed;
    if (zone.players_own) return ZoneLook::players_own;
    if (!zone.player_active) return ZoneLook::other;
    // Either the zone's own latch or the match-wide phase switches the rule, and a match on just
    // one of the player's two kind tags is enough.
    const bool latch = zone.latch || zone.phase;
    if (zone_contact_counts(latch, zone.owner_kind, zone.player_kind_a) ||
        zone_contact_counts(latch, zone.owner_kind, zone.player_kind_b)) {
        return ZoneLook::may_grab_player;
    }
    return ZoneLook::other;
}

void MatchFeedback::visit_fields(FieldVisitor& v) {
    v("ownRing", ownRing);
    v("zoneMarks", zoneMarks);
    v("bursts", bursts);
    v("mayGrabYouColor", mayGrabYouColor);
    v("yourZoneColor", yourZoneColor);
    v("otherZoneColor", otherZoneColor);
    v("markHeight", markHeight);
    v("burstHeight", burstHeight);
    v("wasActive", wasActive);
}

void MatchFeedback::on_start() {
    director_ = scene().find_component<InstantiatePlayer>();
    const std::size_t slots = director_ ? director_->otherPlayers.size() : 0;
    // Recording the state before the first pass keeps characters that start out inactive from
    // bursting.
    wasActive.assign(slots, 0);
    for (std::size_t s = 0; s < slots; ++s) {
        const Object* character = director_->otherPlayers[s];
        wasActive[s] = character != nullptr && character->active_self() ? 1 : 0;
    }
    for (Object* mark : zoneMarks) show(mark, false);
    // One pass runs right away, so ring and marks are correct before the first after-frame step.
    on_after_frame();
}

void MatchFeedback::on_after_frame() {
    if (director_ == nullptr) return;
    const SharedArray<Object*>& roster = director_->otherPlayers;
    Object* player = roster.size() > slots::kPlayer ? roster[slots::kPlayer] : nullptr;
    follow_player(player);

    ZoneState zone;
    zone.phase = director_->noMoreSimilarPlayers;
    zone.player_active = player != nullptr && player->active_self();
    if (player != nullptr) {
        if (const Object* a = player->child(character::kKindChildA)) zone.player_kind_a = a->tag();
        if (const Object* b = player->child(character::kKindChildB)) zone.player_kind_b = b->tag();
    }
    for (std::size_t s = 0; s < roster.size() && s < wasActive.size(); ++s) {
        Object* character = roster[s];
        if (character == nullptr) continue;
        const bool active = character->active_self();
        // Only the change from active to inactive bursts, so a character that stays inactive does
        // so once. The stored state must be updated after this test, or the change would be lost.
        if (wasActive[s] == 1 && !active) burst_for(s, *character);
        wasActive[s] = active ? 1 : 0;
        show_zone(s, character, zone);
    }
}

void MatchFeedback::follow_player(Object* player) {
    if (ownRing == nullptr) return;
    const bool on = player != nullptr && player->active_self();
    show(ownRing, on);
    if (on) ownRing->set_position(player->position() + Vec3{0.0f, markHeight, 0.0f});
}

void MatchFeedback::show_zone(std::size_t slot, Object* character, const ZoneState& shared) {
    Object* mark = slot < zoneMarks.size() ? zoneMarks[slot] : nullptr;
    if (mark == nullptr) return;
    Object* zone_object = character->child(character::kGrabZone);
    const DetectCol* detect = zone_object ? zone_object->get_component<DetectCol>() : nullptr;
    // The copy keeps this slot's details from leaking into the next slot's.
    ZoneState zone = shared;
    zone.open = character->active_self() && zone_object != nullptr && zone_object->active_self();
    zone.players_own = slot == 0;
    zone.latch = detect != nullptr && detect->noSimilarPlayers;
    if (const Object* owner_kind = character->child(character::kKindChildB)) zone.owner_kind = owner_kind->tag();

    const ZoneLook look = zone_look(zone);
    show(mark, look != ZoneLook::closed);
    if (look == ZoneLook::closed) return;
    // Any look but closed means the zone was open, which requires zone_object to be non-null, so
    // it needs no second check.
    mark->set_position(zone_object->position() + Vec3{0.0f, markHeight, 0.0f});
    if (auto* r = mark->get_component<Renderer>()) {
        // The two named looks have their own colours; what remains here is an open zone that
        // cannot grab the player now.
        r->color = look == ZoneLook::may_grab_player ? mayGrabYouColor
                   : look == ZoneLook::players_own   ? yourZoneColor
                                                     : otherZoneColor;
    }
}

void MatchFeedback::burst_for(std::size_t slot, Object& character) {
    ParticleEmitter* emitter = slot < bursts.size() ? bursts[slot].get() : nullptr;
    if (emitter == nullptr) return;
    // The body's colour, whatever the absorb faded it to.
    if (const Object* body = character.child(character::kKindChildA)) {
        if (const auto* r = body->get_component<Renderer>()) {
            emitter->color = r->color;
            emitter->color.a = 1.0f;
        }
    }
    // The emitter is moved before it fires, so the burst starts at the character. If no body
    // renderer was found, it still fires, in the colour it already had.
    emitter->object().set_position(character.position() + Vec3{0.0f, burstHeight, 0.0f});
    emitter->emit_burst();
}

}  // namespace ga
