// What the match shows the player: the ring under their own character, the
// colour of every open grab zone, and a burst when a character is absorbed;
// and that showing it changes nothing of the match.
#include <gtest/gtest.h>

#include <string>

#include "game/match_display/match_feedback.hpp"
#include "platform/rendering.hpp"
#include "support/case_name.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

// ---- the rule, as a table ----

struct LookCase {
    const char* name;
    bool open, own, latch, phase, player_active;
    const char* owner_kind;
    const char* player_kind;
    ZoneLook expected;
};

class ZoneLookTest : public ::testing::TestWithParam<LookCase> {};

TEST_P(ZoneLookTest, FollowsTheContactTestOnTheZonesLatchAndTheKindTags) {
    const LookCase& c = GetParam();
    ZoneState z;
    z.open = c.open;
    z.players_own = c.own;
    z.latch = c.latch;
    z.phase = c.phase;
    z.owner_kind = c.owner_kind;
    z.player_active = c.player_active;
    z.player_kind_a = c.player_kind;
    z.player_kind_b = c.player_kind;
    EXPECT_EQ(zone_look(z), c.expected);
}

constexpr auto kWarn = ZoneLook::may_grab_player;
constexpr auto kOwn = ZoneLook::players_own;
constexpr auto kFaint = ZoneLook::other;
constexpr auto kClosed = ZoneLook::closed;

// clang-format off
const LookCase kLooks[] = {
    // name                          open   own    latch  phase  active owner player
    {"ClosedShowsNothing",           false, false, false, false, true,  "3", "3", kClosed},
    {"ClosedOwnShowsNothing",        false, true,  false, false, true,  "3", "3", kClosed},
    {"SameKindBotSameKindPhase",     true,  false, false, false, true,  "3", "3", kWarn},
    {"OtherKindBotSameKindPhase",    true,  false, false, false, true,  "5", "3", kFaint},
    {"OtherKindBotAnyKindPhase",     true,  false, true,  true,  true,  "5", "3", kWarn},
    {"SameKindBotAnyKindPhase",      true,  false, true,  true,  true,  "3", "3", kFaint},
    // A contact latches the phase before it tests, so an unlatched zone
    // already reads by the any-kind rule once the phase has turned.
    {"UnlatchedZoneAfterThePhase",   true,  false, false, true,  true,  "5", "3", kWarn},
    {"UnlatchedSameKindAfterPhase",  true,  false, false, true,  true,  "3", "3", kFaint},
    // A latched zone keeps the any-kind rule when the flag goes back.
    {"LatchedZoneFlagBackOff",       true,  false, true,  false, true,  "5", "3", kWarn},
    {"LatchedSameKindFlagBackOff",   true,  false, true,  false, true,  "3", "3", kFaint},
    {"OwnZoneSameKindPhase",         true,  true,  false, false, true,  "3", "3", kOwn},
    {"OwnZoneAnyKindPhase",          true,  true,  true,  true,  true,  "3", "3", kOwn},
    {"NoPlayerLeftToGrab",           true,  false, false, false, false, "3", "3", kFaint},
};
// clang-format on
INSTANTIATE_TEST_SUITE_P(Zones, ZoneLookTest, ::testing::ValuesIn(kLooks), CaseName{});

TEST(ZoneContactRule, TheArenaIsNeverTakenInEitherPhase) {
    EXPECT_FALSE(zone_contact_counts(true, "3", "Arena"));
    EXPECT_FALSE(zone_contact_counts(false, "3", "Arena"));
    EXPECT_TRUE(zone_contact_counts(false, "Arena", "Arena")) << "the same-kind rule compares tags only";
}

// ---- in the match ----

class MatchFeedbackTest : public ::testing::Test {
protected:
    void SetUp() override {
        sound_off(w);
        start_one_kind_match(w, 2);
        park_still(w);
        w.frames(1);
    }
    MatchFeedback& feedback() { return *w.engine->scene()->find_component<MatchFeedback>(); }
    Object& mark(std::size_t s) { return *feedback().zoneMarks[s]; }
    Color mark_color(std::size_t s) { return mark(s).get_component<Renderer>()->color; }
    ParticleEmitter& burst(std::size_t s) { return *feedback().bursts[s]; }

    MatchWorld w{4};
};

TEST_F(MatchFeedbackTest, ItsObjectsLieOutsideEveryCharacter) {
    std::vector<Object*> own{feedback().ownRing};
    for (Object* m : feedback().zoneMarks) own.push_back(m);
    for (auto& b : feedback().bursts) own.push_back(&b->object());
    ASSERT_EQ(own.size(), 13u);
    for (Object* o : own) {
        ASSERT_NE(o, nullptr);
        for (std::size_t s = 0; s < 6; ++s) EXPECT_FALSE(o->is_self_or_descendant_of(w.slot(s))) << o->path();
    }
}

TEST_F(MatchFeedbackTest, TheRingFollowsThePlayersCharacterUntilItIsGone) {
    Object& ring = *feedback().ownRing;
    w.slot(0).set_position({2.0f, 0.0f, -3.0f});
    w.frames(1);
    EXPECT_TRUE(ring.active_self());
    EXPECT_LT(distance(ring.position(), Vec3{2.0f, feedback().markHeight, -3.0f}), 1e-5f);
    w.slot(0).set_active(false);
    w.frames(1);
    EXPECT_FALSE(ring.active_self());
}

TEST_F(MatchFeedbackTest, OpenZonesAreMarkedWhereTheyAreInTheColourOfWhatTheyMean) {
    // One kind everywhere, same-kind phase: slot 1 next to the player opens
    // both zones; slots 3 and 4 open each other's far away.
    w.slot(1).set_position(w.slot(0).position() + Vec3{0.9f, 0.0f, 0.0f});
    w.slot(4).set_position(w.slot(3).position() + Vec3{0.9f, 0.0f, 0.0f});
    w.frames(1);
    const MatchFeedback& f = feedback();
    EXPECT_EQ(mark_color(0), f.yourZoneColor);
    EXPECT_EQ(mark_color(1), f.mayGrabYouColor);
    EXPECT_EQ(mark_color(3), f.mayGrabYouColor) << "a bot of the player's kind may grab it";
    EXPECT_EQ(mark_color(4), f.mayGrabYouColor);
    EXPECT_FALSE(mark(2).active_self());
    EXPECT_FALSE(mark(5).active_self());
    const Vec3 zone1 = grab_zone(w.slot(1)).position();
    EXPECT_LT(distance(mark(1).position(), zone1 + Vec3{0.0f, f.markHeight, 0.0f}), 1e-5f);

    // Slot 3 turns another kind: it and slot 4 no longer qualify, their zones close.
    set_kind(w, 3, 7);
    w.frames(1);
    EXPECT_FALSE(mark(3).active_self());
    EXPECT_FALSE(mark(4).active_self());

    // The any-kind phase, latched by a contact: the kind-7 zone next to slot 4
    // may grab the player; slot 4's own-kind zone now reads faint.
    w.director().noMoreSimilarPlayers = true;
    w.frames(1);
    EXPECT_EQ(mark_color(3), f.mayGrabYouColor);
    EXPECT_EQ(mark_color(4), f.otherZoneColor);
    EXPECT_FALSE(mark(0).active_self()) << "slot 1 is of the player's kind: no target in this phase";
}

TEST_F(MatchFeedbackTest, AnAbsorbEndsInOneBurstOfTheAbsorbedCharactersColour) {
    w.slot(2).set_position(w.slot(1).position() + Vec3{0.9f, 0.0f, 0.0f});
    w.frames(1);
    ASSERT_TRUE(grab_zone(w.slot(1)).active_self());
    const std::uint32_t before = burst(2).bursts_requested();
    detect_col(w.slot(1)).on_trigger_enter(body_collider(w.slot(2)));
    int frames = 0;
    while (w.slot(2).active_self() && frames < 120) {
        EXPECT_EQ(burst(2).bursts_requested(), before) << "no burst before the end";
        w.frames(1);
        ++frames;
    }
    ASSERT_FALSE(w.slot(2).active_self()) << "absorbed";
    EXPECT_EQ(burst(2).bursts_requested(), before + 1);
    Color body = w.slot(2).child(character::kKindChildA)->get_component<Renderer>()->color;
    body.a = 1.0f;
    EXPECT_EQ(burst(2).color, body);
    EXPECT_LT(distance(burst(2).object().position(), w.slot(2).position() + Vec3{0.0f, feedback().burstHeight, 0.0f}),
              1e-5f);
    w.frames(30);
    EXPECT_EQ(burst(2).bursts_requested(), before + 1) << "once";
    for (std::size_t s : {0u, 1u, 3u, 4u, 5u}) EXPECT_EQ(burst(s).bursts_requested(), 0u) << "slot " << s;
}

// The same seeded match with the feedback switched off from the start: every
// character ends where, as large, as visible and with as many grabs.
TEST(MatchFeedbackChangesNothing, ASeededMatchEndsTheSameWithAndWithoutIt) {
    const auto play = [](bool with_feedback) {
        MatchWorld w(21);
        sound_off(w);
        start_one_kind_match(w, 0);
        auto* f = w.engine->scene()->find_component<MatchFeedback>();
        EXPECT_NE(f, nullptr);
        if (!with_feedback) f->object().set_active(false);
        w.frames(60 * 40);
        std::vector<float> state;
        for (std::size_t s = 0; s < 6; ++s) {
            const Object& c = w.slot(s);
            state.insert(state.end(), {c.position().x, c.position().z, c.local_scale().x, c.active_self() ? 1.0f : 0.0f,
                                       static_cast<float>(tally(w).coinsTotalPlayers[s])});
        }
        state.push_back(static_cast<float>(w.engine->random().next_u32()));
        return state;
    };
    const std::vector<float> with = play(true);
    EXPECT_EQ(with, play(false));
    int absorbed = 0;
    for (std::size_t s = 0; s < 6; ++s) absorbed += with[s * 5 + 3] == 0.0f ? 1 : 0;
    EXPECT_GT(absorbed, 0) << "the match saw absorbs, so the bursts were asked for";
}

}  // namespace
}  // namespace ga::test
