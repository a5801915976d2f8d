// What the match shows so a player can read it, on objects of its own
// outside every character: a ring on the floor under the player's own
// character, a mark on every open grab zone (a warning colour for a zone
// that may grab the player's character, another for the player's own,
// faint for the rest), and a burst of particles in an absorbed character's
// colour when it is switched off.
//
// It only reads the match: the roster, the phase flag, the zones' active
// flags and latches, the kind tags and the characters' colours. It writes
// nothing any other component reads, draws no shared random number, and
// keeps its objects out of the characters' trees, so every absorb (which
// walks a character's renderers one a frame) and every seeded result stay
// as they were without it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/maths.hpp"
#include "platform/objects.hpp"

namespace ga {

class InstantiatePlayer;
class ParticleEmitter;

// How an open grab zone reads from the player's side.
enum class ZoneLook : std::uint8_t { closed, may_grab_player, players_own, other };

// The grab zone contact test for a collider tagged `collider_tag` entering
// a zone whose owner carries `owner_kind_tag`, with the zone's latched phase
// `latch`: same-kind phase, only the owner's kind counts; any-kind phase,
// anything but the owner's kind and the arena.
bool zone_contact_counts(bool latch, std::string_view owner_kind_tag, std::string_view collider_tag);

// The look of one zone. A contact updates the zone's latch from the match's
// phase flag before it tests, so the latch a contact would use now is
// `latch || phase`. The player's character can be grabbed through either of
// its kind-tagged colliders (children 0 and 1).
struct ZoneState {
    bool open = false;               // the zone's active flag
    bool players_own = false;        // the zone belongs to the player's character
    bool latch = false;              // the zone's own noSimilarPlayers
    bool phase = false;              // the director's noMoreSimilarPlayers
    std::string_view owner_kind;     // the zone owner's kind tag
    bool player_active = false;      // the player's character can still be grabbed
    std::string_view player_kind_a;  // the tags of the player's children 0 and 1
    std::string_view player_kind_b;
};
ZoneLook zone_look(const ZoneState& zone);

class MatchFeedback : public Component {
public:
    static constexpr std::string_view kTypeName = "MatchFeedback";

    // Set in the scene.
    Object* ownRing = nullptr;                    // follows the player's character
    std::vector<Object*> zoneMarks;               // one per slot, each with a Renderer
    std::vector<Handle<ParticleEmitter>> bursts;  // one per slot
    Color mayGrabYouColor{1.0f, 0.2f, 0.1f, 0.8f};
    Color yourZoneColor{0.15f, 0.5f, 1.0f, 0.75f};
    Color otherZoneColor{1.0f, 1.0f, 1.0f, 0.15f};
    float markHeight = 0.03f;  // above the character's feet, over its shadow
    float burstHeight = 0.6f;  // where the burst leaves, above the feet
    // Set by the code: which slots were active at the last look, so the
    // frame a character is switched off gives one burst.
    std::vector<std::int32_t> wasActive;

    void visit_fields(FieldVisitor& v) override;
    void on_start() override;
    void on_after_frame() override;

private:
    void follow_player(Object* player);
    void show_zone(std::size_t slot, Object* character, const ZoneState& zone);
    void burst_for(std::size_t slot, Object& character);

    InstantiatePlayer* director_ = nullptr;
};

}  // namespace ga
