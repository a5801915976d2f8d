// Which contacts with an open grab zone start an absorb: the same-kind and
// any-kind rules, the arena, the grabber's own colliders, and the zone's
// latched copy of the phase flag.
#include <gtest/gtest.h>

#include "support/case_name.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

// Hands single colliders to one grab zone's trigger handler and watches two results: the number of
// running sequences and the zone's playerToFade entries. The fixture loads a match, opens slot 1's
// zone and splits the slots into two kinds, so each Toucher names a collider with a known relation
// to the grabber. The director's phase flag has to be set before the contact, because the zone
// copies it at that moment and keeps a true copy even after the director drops the flag.
enum class Toucher {
    same_kind_body,   // child 0 of slot 2, of the grabber's kind
    other_kind_body,  // child 0 of slot 3, of another kind
    other_zone,       // slot 2's grab zone, which carries no kind tag
    arena_floor,      // tagged "Arena"
    own_body,         // the grabber's own child 0
    own_zone,         // the grabber's own grab zone
    loose_object,     // a collider that is nobody's child, with a foreign tag
};

constexpr std::size_t kGrabber = 1;

class GrabContactTest : public ::testing::Test {
protected:
    // The kinds are dealt after loading, when the slots exist: 0 to 2 get kind 3 and 3 to 5 get
    // kind 5. Seen from slot 1, slot 2 is therefore of its own kind, slots 3 and 4 are not.
    void SetUp() override {
        sound_off(w);
        w.load_match();
        park_apart(w);
        for (std::size_t s = 0; s < 6; ++s) hold_still(w.slot(s));
        for (std::size_t s : {0u, 1u, 2u}) set_kind(w, s, 3);
        for (std::size_t s : {3u, 4u, 5u}) set_kind(w, s, 5);
        grab_zone(w.slot(kGrabber)).set_active(true);
    }
    DetectCol& zone() { return detect_col(w.slot(kGrabber)); }
    // Compared before and after a contact, so sequences already running since the match began do
    // not disturb the result.
    std::size_t running() { return w.engine->scene()->sequences().running(); }
    Collider& arena_floor() {
        for (Object* root : w.engine->scene()->roots()) {
            // With a start position of 0, rfind tests only for a prefix, so "Arena 2" matches and
            // "Old Arena" does not.
            if (root->name().rfind("Arena", 0) != 0) continue;
            Object* floor = root->find_child("Floor");
            if (floor && floor->tag() == "Arena") return *floor->get_component<Collider>();
        }
        // Records the failure without stopping the test, and the next line still returns a valid
        // reference.
        ADD_FAILURE() << "no arena floor";
        return body_collider(w.slot(0));
    }
    Collider& collider(Toucher t) {
        switch (t) {
            case Toucher::same_kind_body: return body_collider(w.slot(2));
            case Toucher::other_kind_body: return body_collider(w.slot(3));
            case Toucher::other_zone: return *grab_zone(w.slot(2)).get_component<Collider>();
            case Toucher::arena_floor: return arena_floor();
            case Toucher::own_body: return body_collider(w.slot(kGrabber));
            case Toucher::own_zone: return *grab_zone(w.slot(kGrabber)).get_component<Collider>();
            case Toucher::loose_object: {
                // Its foreign tag would satisfy the any-kind rule by itself, so the missing parent
                // has to be what rules it out.
                Object& loose = w.engine->scene()->create_object("Loose");
                loose.set_tag("7");
                return loose.add_component<Collider>();
            }
        }
        return body_collider(w.slot(0));
    }
    MatchWorld w{8};
};

struct ContactCase {
    const char* name;
    bool any_kind_phase;
    Toucher toucher;
    int absorbed_slot;  // -1: the contact is ignored
};

class ContactRuleTest : public GrabContactTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(ContactRuleTest, StartsAnAbsorbOnlyWhenThePhaseRuleLetsTheContactCount) {
    const ContactCase& c = GetParam();
    w.director().noMoreSimilarPlayers = c.any_kind_phase;
    // Fetched before the count is taken, because the loose_object choice adds to the scene.
    Collider& other = collider(c.toucher);
    const std::size_t before = running();
    zone().on_trigger_enter(other);
    EXPECT_EQ(zone().noSimilarPlayers, c.any_kind_phase) << "latched at every contact, counted or not";
    if (c.absorbed_slot < 0) {
        EXPECT_EQ(running(), before);
        EXPECT_EQ(zone().playerToFade[kGrabber], nullptr);
        return;
    }
    EXPECT_EQ(running(), before + 1);
    // The index is the grabber, the value the absorbed character: for other_kind_body, entry 1
    // points at slot 3.
    EXPECT_EQ(zone().playerToFade[kGrabber], &w.slot(static_cast<std::size_t>(c.absorbed_slot)))
        << "filed at the grabber's own slot";
    for (std::size_t s = 0; s < 6; ++s) {
        if (s == kGrabber) continue;
        EXPECT_EQ(zone().playerToFade[s], nullptr) << s;
    }
}

// The untagged zone separates the two rules: the same-kind phase needs a matching tag and ignores
// it, while the any-kind phase takes the missing tag as foreign and files the zone's owner, slot
// 2.
const ContactCase kContactCases[] = {
    {"SameKindPhaseSameKindCounts", false, Toucher::same_kind_body, 2},
    {"SameKindPhaseOtherKindIgnored", false, Toucher::other_kind_body, -1},
    {"SameKindPhaseUntaggedZoneIgnored", false, Toucher::other_zone, -1},
    {"SameKindPhaseArenaIgnored", false, Toucher::arena_floor, -1},
    {"SameKindPhaseOwnBodyIgnored", false, Toucher::own_body, -1},
    {"AnyKindPhaseOtherKindCounts", true, Toucher::other_kind_body, 3},
    {"AnyKindPhaseAnyForeignColliderCounts", true, Toucher::other_zone, 2},
    {"AnyKindPhaseSameKindIgnored", true, Toucher::same_kind_body, -1},
    {"AnyKindPhaseArenaIgnored", true, Toucher::arena_floor, -1},
    {"AnyKindPhaseOwnZoneIgnored", true, Toucher::own_zone, -1},
    {"AnyKindPhaseColliderWithoutParentIgnored", true, Toucher::loose_object, -1},
};

INSTANTIATE_TEST_SUITE_P(Contact, ContactRuleTest, ::testing::ValuesIn(kContactCases), CaseName{});

TEST_F(GrabContactTest, OnceTheZoneHasSeenTheAnyKindPhaseItKeepsItsRule) {
    w.director().noMoreSimilarPlayers = true;
    zone().on_trigger_enter(arena_floor());  // ignored, but latched
    ASSERT_TRUE(zone().noSimilarPlayers);

    // The player's character absorbed: the director forces the flag back.
    w.director().noMoreSimilarPlayers = false;
    const std::size_t before = running();
    zone().on_trigger_enter(body_collider(w.slot(2)));
    EXPECT_EQ(running(), before) << "its own kind stays out of reach";
    EXPECT_TRUE(zone().noSimilarPlayers);
    zone().on_trigger_enter(body_collider(w.slot(4)));
    EXPECT_EQ(running(), before + 1);
    EXPECT_EQ(zone().playerToFade[kGrabber], &w.slot(4));
}

TEST_F(GrabContactTest, EveryCountedContactStartsAnAbsorbOfItsOwn) {
    const std::size_t before = running();
    zone().on_trigger_enter(body_collider(w.slot(2)));
    // A different collider on the same character; nothing merges the two contacts, so the count
    // rises by 2 for one victim.
    zone().on_trigger_enter(*w.slot(2).child(character::kKindChildB)->get_component<Collider>());
    EXPECT_EQ(running(), before + 2) << "both kind-tagged parts start a sequence of their own";
}

}  // namespace
}  // namespace ga::test
