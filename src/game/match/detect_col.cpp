/*
 * Turns a trigger contact into a grab spread over frames. The contact handler compares kind tags
 * under the phase latched from the match director, files the touched character under the grabber's
 * slot and starts a sequence. The sequence reads alphas, animates both characters, then switches
 * the absorbed one off and writes 1 at the grabber's slot. Both ends find the slot from the tag on
 * the grabber, so a contact before that tag is set is dropped.
 */
#include "game/match/detect_col.hpp"

#include <charconv>

#include "game/audio/manage_audio.hpp"
#include "game/indices.hpp"
#include "game/match/instantiate_player.hpp"
#include "platform/fields.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/scenes.hpp"

namespace ga {

namespace {

constexpr float kTargetAlpha = 0.0f;
constexpr float kAbsorbSeconds = 0.6f;
constexpr std::string_view kArenaTag = "Arena";

Renderer* own_renderer(Object* o) { return o ? o->get_component<Renderer>() : nullptr; }

}  // namespace

void DetectCol::visit_fields(FieldVisitor& v) {
    v("scaleHitPlayer", scaleHitPlayer);
    v("scalePlayerWithCone", scalePlayerWithCone);
    v("playerToFade", playerToFade);
    v("noSimilarPlayers", noSimilarPlayers);
    v("coinsPlayerWithCone", coinsPlayerWithCone);
    v("slurpEnable", slurpEnable);
}

void DetectCol::on_start() {
    scaleHitPlayer = {0.5f, 0.5f, 0.5f};
    scalePlayerWithCone = {0.07f, 0.07f, 0.0f};
    const auto* director = scene().find_component<InstantiatePlayer>();
    const std::size_t roster = director ? director->otherPlayers.size() : slots::kRosterSize;
    coinsPlayerWithCone.assign(roster, 0.0f);
    noSimilarPlayers = director ? director->noMoreSimilarPlayers : false;
    playerToFade.assign(roster, nullptr);
    slurpEnable = false;
}

// The whole tag must be a number: "3" gives 3, while "3a" and an empty tag give -1. "-2" parses as
// -2, so callers test for below zero.
std::int32_t DetectCol::slot_of(const Object& character) const {
    const std::string& tag = character.tag();
    std::int32_t slot = -1;
    auto [end, ec] = std::from_chars(tag.data(), tag.data() + tag.size(), slot);
    if (ec != std::errc{} || end != tag.data() + tag.size()) return -1;
    return slot;
}

void DetectCol::on_trigger_enter(Collider& other) {
    const auto* director = scene().find_component<InstantiatePlayer>();
    // The latch is updated for every contact, before any test.
    if (!noSimilarPlayers && director) noSimilarPlayers = director->noMoreSimilarPlayers;

    Object& hit = other.object();
    if (hit.is_self_or_descendant_of(object().root())) return;  // the grabber's own colliders
    Object* grabber = object().parent();
    if (!grabber) return;

    const Object* kind_child = grabber->child(character::kKindChildB);
    if (!kind_child) return;
    const std::string& K = kind_child->tag();
    const std::string& C = hit.tag();
    // For a grabber of kind "2", a collider tagged "2" counts before the latch and "4" does not;
    // afterwards it is the reverse. The arena needs its own test then, as its tag also differs
    // from K.
    const bool counts = (!noSimilarPlayers && C == K) || (noSimilarPlayers && C != K && C != kArenaTag);
    if (!counts) return;

    Object* absorbed = hit.parent();
    if (!absorbed) return;
    const std::int32_t s = slot_of(*grabber);
    if (s < 0 || static_cast<std::size_t>(s) >= playerToFade.size()) return;
    playerToFade[static_cast<std::size_t>(s)] = absorbed;
    // The sequence holds its own copies of the pointer and scales, so a later grab overwriting
    // this slot does not redirect one already running.
    start_sequence(IncreaseFade(kTargetAlpha, kAbsorbSeconds, grabber, playerToFade[static_cast<std::size_t>(s)],
                                scaleHitPlayer, scalePlayerWithCone));
}

Sequence DetectCol::IncreaseFade(float aValue, float aTime, Object* PlayerWithCone, Object* HitPlayer,
                                 Vec3 scaleHitPlayer_, Vec3 scalePlayerCone) {
    // First step, inside the contact handling.
    std::vector<float> start_alpha(HitPlayer->child_count() + 1, 0.0f);
    std::size_t filled = 0;
    if (Renderer* r = own_renderer(HitPlayer)) start_alpha[0] = r->material_color().a;
    filled = 1;
    Object* grow_a = PlayerWithCone->child(character::kKindChildA);
    Object* grow_b = PlayerWithCone->child(character::kKindChildB);
    Object* grab_zone = PlayerWithCone->child(character::kGrabZone);

    // slurpEnable keeps overlapping grabs by the player from requesting the sound again.
    if (PlayerWithCone->tag() == slots::kPlayerTag && !slurpEnable) {
        if (auto* audio = scene().find_component<ManageAudio>()) audio->_slurp = 1;
        slurpEnable = true;
    }

    // Collection phase: one renderer per frame, the character's own first.
    {
        std::vector<Renderer*> found;
        collect_renderers(*HitPlayer, found);
        std::vector<Handle<Renderer>> renderers(found.begin(), found.end());
        for (std::size_t cursor = 0; cursor < renderers.size(); ++cursor) {
            Renderer* r = renderers[cursor].get();  // may be gone by its turn: skipped
            if (r && filled < start_alpha.size()) start_alpha[filled++] = r->material_color().a;
            co_await next_frame();
        }
    }

    std::vector<Color> colors(start_alpha.size());
    auto grown = [&](Object* o) {
        const Vec3 s = o ? o->local_scale() : Vec3{};
        return s + Vec3{s.x * scalePlayerCone.x, s.y * scalePlayerCone.y, s.z * scalePlayerCone.z};
    };
    // Fixed once, before the loop, so growth does not compound: a scale of (1, 1, 1) aims at
    // (1.07, 1.07, 1).
    const Vec3 target_a = grown(grow_a);
    const Vec3 target_b = grown(grow_b);
    float t = 0.0f;

    // Animation phase: the fade is absolute, pull, shrink and growth relative.
    for (;;) {
        if (!(t < aTime)) co_return;
        // Repeated every frame because the director's distance check may open the zone again.
        if (Object* their_zone = HitPlayer->child(character::kGrabZone)) their_zone->set_active(false);
        for (std::size_t i = 0; i < start_alpha.size(); ++i) {
            Renderer* r = i == 0 ? own_renderer(HitPlayer) : own_renderer(HitPlayer->child(i - 1));
            if (r) {
                Color c = r->material_color();
                c.a = lerp(start_alpha[i], aValue, t);
                colors[i] = c;
                r->set_material_color(colors[i]);
            }
            // Tied to a single pass so that the grabber grows once per frame, not once per entry.
            if (i == 1) {
                if (grow_a) grow_a->set_local_scale(lerp(grow_a->local_scale(), target_a, t));
                if (grow_b) grow_b->set_local_scale(lerp(grow_b->local_scale(), target_b, t));
            }
        }
        const Vec3 here = HitPlayer->position();
        const Vec3 zone = grab_zone ? grab_zone->position() : here;
        // Keeps the character's own height; without a grab zone it stays where it is.
        HitPlayer->set_position(lerp(here, Vec3{zone.x, here.y, zone.z}, t));
        HitPlayer->set_local_scale(lerp(HitPlayer->local_scale(), scaleHitPlayer_, t));

        const Renderer* own = own_renderer(HitPlayer);
        const float a = own ? own->material_color().a : 0.0f;
        // With aTime 0.6 the limit is t = 0.4, reached after about 0.24 s since t gains delta /
        // 0.6 per frame; an alpha that began at 1 is then about 0.6. A character without its own
        // renderer reads as alpha 0 and completes on the first pass. The active test lets only one
        // of several sequences on the same character raise a flag.
        if ((a <= aValue + 0.001f || static_cast<double>(t) >= static_cast<double>(aTime) / 1.5) &&
            HitPlayer->active_self()) {
            HitPlayer->set_active(false);
            // Makes the check at the top of the loop end the sequence on the next frame.
            t = aTime;
            if (Object* grabber = object().parent()) {
                const std::int32_t s = slot_of(*grabber);
                if (s >= 0 && static_cast<std::size_t>(s) < coinsPlayerWithCone.size())
                    coinsPlayerWithCone[static_cast<std::size_t>(s)] = 1.0f;
            }
            if (PlayerWithCone->tag() == slots::kPlayerTag) slurpEnable = false;
        }
        co_await next_frame();
        t += services().time().delta / aTime;
    }
}

}  // namespace ga
