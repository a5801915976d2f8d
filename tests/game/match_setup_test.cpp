// Setting up a match: the arena and its mesh, the player's character, five
// bots by the one-third rule, tags, grab tools and the roster.
#include <gtest/gtest.h>

#include <map>

#include "game/progress/int_array_store.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/navigation.hpp"
#include "support/match_world.hpp"

namespace ga::test {
namespace {

// Seeds a MatchWorld, lets load_match build a match from the stored preferences, and checks the
// outcome on the director and on the six slot objects side by side. Preferences are written before
// load_match, which is where the selections and the ownership array take effect. Slot 0 is the
// player and slots 1 to 5 are the bots, so the kind in plPrefabNo[s] has to agree with the tags
// and name of slot s. The seeds are fixed, so even the checks on frequencies give the same result
// on every run. The ownership arrays built here have 20 entries, one per kind, with 1 marking an
// owned kind.
std::vector<std::int32_t> owning(std::initializer_list<int> kinds) {
    std::vector<std::int32_t> a(20, 0);
    for (int k : kinds) a[static_cast<std::size_t>(k)] = 1;
    return a;
}

std::string kind_tag(Object& character, std::size_t child) { return character.child(child)->tag(); }

// With player kind 4, slots 0 and 1 must both be 4, slots 2 and 3 share one draw from the owned
// kinds, and slots 4 and 5 share another. The draws may repeat each other or the player's kind, so
// only equality within a pair is checked.
TEST(MatchSetupTest, PlayerKindFillsTheFirstThirdAndTwoDrawsTheRest) {
    MatchWorld w(7);
    w.prefs.set_int(std::string(keys::kPlayerSelected), 4);
    write_int_array(w.prefs, keys::kActivePrefabPlayers, owning({0, 1, 2, 4}));
    w.load_match();
    InstantiatePlayer& d = w.director();
    EXPECT_EQ(d.activePlayerRandom, 4);
    EXPECT_EQ(d.activePlayer, &w.slot(0));
    const std::vector<int> allowed = {0, 1, 2, 4};
    for (std::size_t s = 0; s < 6; ++s) {
        Object& c = w.slot(s);
        SCOPED_TRACE(c.name());
        EXPECT_EQ(c.tag(), std::to_string(s));
        const int kind = static_cast<int>(d.plPrefabNo[s]);
        // plPrefabNo stores kinds as floats; converting back shows that the cast to int dropped no
        // fraction.
        EXPECT_EQ(static_cast<float>(kind), d.plPrefabNo[s]);
        EXPECT_NE(std::find(allowed.begin(), allowed.end(), kind), allowed.end());
        EXPECT_EQ(kind_tag(c, 0), std::to_string(kind));
        EXPECT_EQ(kind_tag(c, 1), std::to_string(kind));
        // Kind 4 gives the prefix "Character04#". Searching with rfind from position 0 can match
        // only at the start of the name, and the # ends the number.
        EXPECT_EQ(c.name().rfind("Character" + std::string(kind < 10 ? "0" : "") + std::to_string(kind) + "#", 0), 0u)
            << "made from the template of its kind";
    }
    EXPECT_EQ(d.plPrefabNo[0], 4.0f);
    EXPECT_EQ(d.plPrefabNo[1], 4.0f);
    EXPECT_EQ(d.plPrefabNo[2], d.plPrefabNo[3]);
    EXPECT_EQ(d.plPrefabNo[4], d.plPrefabNo[5]);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(w.log.lines.empty()) << w.log.lines.front();
}

TEST(MatchSetupTest, DrawnKindsAreUniformOverTheOwnedOnes) {
    // First-run ownership (0, 1, 2), player of kind 0: slots 2-3 and 4-5 each
    // draw one of the three kinds with probability one third, independently.
    std::map<int, int> middle;
    std::map<int, int> last;
    int same = 0;
    const int kRuns = 150;
    for (int seed = 1; seed <= kRuns; ++seed) {
        MatchWorld w(static_cast<std::uint64_t>(seed));
        w.load_match();
        ++middle[static_cast<int>(w.director().plPrefabNo[2])];
        ++last[static_cast<int>(w.director().plPrefabNo[4])];
        same += w.director().plPrefabNo[2] == w.director().plPrefabNo[4];
    }
    // Each kind is expected 150 / 3 = 50 times, and the strict bounds accept 26 to 74.
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(middle[k], kRuns / 3 - 25) << k;
        EXPECT_LT(middle[k], kRuns / 3 + 25) << k;
        EXPECT_GT(last[k], kRuns / 3 - 25) << k;
        EXPECT_LT(last[k], kRuns / 3 + 25) << k;
    }
    // The lookups above already insert keys 0 to 2, so a size above three would mean that some
    // other kind was drawn.
    EXPECT_EQ(middle.size(), 3u);
    EXPECT_GT(same, kRuns / 3 - 25) << "the two draws are independent";
    EXPECT_LT(same, kRuns / 3 + 25);
}

// Entries 2 and -1 would pass a test for nonzero, so they show that a kind counts as owned only at
// exactly 1. Twenty seeds with two draws each give a wrongly admitted kind many chances to turn
// up.
TEST(MatchSetupTest, OnlyOwnershipEntriesOfExactlyOneAreAvailable) {
    for (int seed = 1; seed <= 20; ++seed) {
        MatchWorld w(static_cast<std::uint64_t>(seed));
        std::vector<std::int32_t> owned = owning({0, 3});
        owned[5] = 2;
        owned[6] = -1;
        write_int_array(w.prefs, keys::kActivePrefabPlayers, owned);
        w.load_match();
        for (std::size_t s = 0; s < 6; ++s) {
            const float k = w.director().plPrefabNo[s];
            EXPECT_TRUE(k == 0.0f || k == 3.0f) << "seed " << seed << " slot " << s << " kind " << k;
        }
    }
}

TEST(MatchSetupTest, CharactersStandOnTheMeshWithinReachOfTheDirector) {
    for (int seed = 1; seed <= 10; ++seed) {
        MatchWorld w(static_cast<std::uint64_t>(seed));
        // Seeds 1 to 10 select arenas 1 to 10, so the spawn points are tried on ten different
        // arenas.
        w.prefs.set_int(std::string(keys::kArenaSelected), seed % 20);
        SceneImpl& scene = w.load_match();
        const Vec3 home = w.director().object().position();
        // The player must share the director's x and z exactly; height is left out of the
        // comparison.
        EXPECT_EQ(w.slot(0).position().x, home.x);
        EXPECT_EQ(w.slot(0).position().z, home.z);
        for (std::size_t s = 1; s < 6; ++s) {
            const Vec3 p = w.slot(s).position();
            EXPECT_LE(distance(p, home), 30.0f);
            // A bot passes only if the mesh has a point within 0.05 of it. The ASSERT that follows
            // must come before the result is dereferenced.
            const auto on_mesh = nav_nearest_point(scene, p, 0.05f, 0xffffu);
            ASSERT_TRUE(on_mesh) << "seed " << seed << " slot " << s;
            EXPECT_LT(distance(*on_mesh, p), 0.05f);
        }
    }
}

TEST(MatchSetupTest, EveryCharacterCarriesOneGrabToolAsItsLastChild) {
    MatchWorld w(3);
    w.prefs.set_int(std::string(keys::kGrabberSelected), 7);
    w.load_match();
    InstantiatePlayer& d = w.director();
    for (std::size_t s = 0; s < 6; ++s) {
        Object& c = w.slot(s);
        Object* last = c.child(c.child_count() - 1);
        EXPECT_EQ(last->name().rfind("Tool07#", 0), 0u) << last->name();
        int tools = 0;
        for (Object* child : c.children()) tools += child->name().rfind("Tool", 0) == 0;
        EXPECT_EQ(tools, 1);
        // Other code reaches a character's children by index, so the tool has to be appended:
        // inserted earlier, it would shift GrabZone away from index 6.
        EXPECT_EQ(c.child(6)->name(), "GrabZone") << "the tool does not move the indexed children";
    }
    // The director has one field for the tool, and after set-up it refers to the one in slot 5.
    EXPECT_EQ(d._grabberSelected, w.slot(5).child(w.slot(5).child_count() - 1));
}

TEST(MatchSetupTest, NavHoldsTheBotsAgentsAndThePlayerIsRetuned) {
    MatchWorld w(3);
    w.load_match();
    InstantiatePlayer& d = w.director();
    ASSERT_EQ(d.nav.size(), 5u);
    // nav leaves the player out, so its indices run one behind the slots: nav[0] belongs to slot 1
    // and nav[4] to slot 5.
    for (std::size_t s = 1; s < 6; ++s) EXPECT_EQ(d.nav[s - 1].get(), w.slot(s).get_component<NavMeshAgent>());
    auto* player = w.slot(0).get_component<NavMeshAgent>();
    EXPECT_EQ(player->speed, 2.2f);
    EXPECT_EQ(player->acceleration, 2.0f);
    // The first 11 characters are "Character" plus two digits, which is the template's name
    // without the # and what follows it.
    const Template* t = w.assets.find_template(w.slot(1).name().substr(0, 11));
    ASSERT_NE(t, nullptr);
    // The speed is read from the second entry of the template's component list, so reordering the
    // components there breaks this lookup.
    const float template_speed = t->root["components"][1]["speed"].get<float>();
    EXPECT_EQ(w.slot(1).get_component<NavMeshAgent>()->speed, template_speed) << "bots keep their template values";
}

struct BadStore {
    const char* name;
    std::string key;
    std::int32_t value;
};

// Each case damages one selection in a fresh world, so the first log line can be tied to that key.
// The match must still fill all six slots.
TEST(MatchSetupTest, SelectionsOutsideTheirTemplatesFallBackToItemZeroWithALogLine) {
    const BadStore cases[] = {{"player", std::string(keys::kPlayerSelected), 20},
                              {"arena", std::string(keys::kArenaSelected), -1},
                              {"tool", std::string(keys::kGrabberSelected), 12}};
    for (const BadStore& c : cases) {
        SCOPED_TRACE(c.name);
        MatchWorld w(1);
        w.prefs.set_int(c.key, c.value);
        w.load_match();
        ASSERT_FALSE(w.log.lines.empty());
        EXPECT_NE(w.log.lines[0].find(c.key), std::string::npos) << w.log.lines[0];
        for (std::size_t s = 0; s < 6; ++s) EXPECT_NE(w.director().otherPlayers[s], nullptr);
    }
}

// Without a readable ownership array there is nothing to draw from, so slots 2 to 5 take the
// player's kind 2, which slot 1 has in any case.
TEST(MatchSetupTest, DamagedOwnershipGivesBotsThePlayersKind) {
    MatchWorld w(1);
    w.prefs.set_int(std::string(keys::kPlayerSelected), 2);
    w.prefs.set_string(std::string(keys::kActivePrefabPlayers), "garbage!");
    w.load_match();
    for (std::size_t s = 0; s < 6; ++s) EXPECT_EQ(w.director().plPrefabNo[s], 2.0f);
    ASSERT_EQ(w.log.lines.size(), 3u)
        << "the damaged array, read by the set-up and by the new-item badge, and the fallback";
}

TEST(MatchSetupTest, KindDrawsInterleaveWithSpawnPointsInSlotOrder) {
    // Seeded replays rely on the exact order of draws during set-up: per bot
    // slot, first its kind draw (only slots 2 and 4 make one), then its spawn
    // point. Replaying that order on a generator of the same seed must give
    // the same draws for every seed.
    const std::vector<std::int32_t> kinds = {0, 1, 2, 4};
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        MatchWorld w(seed);
        w.prefs.set_int(std::string(keys::kPlayerSelected), 4);
        write_int_array(w.prefs, keys::kActivePrefabPlayers, owning({0, 1, 2, 4}));
        w.load_match();

        Random replay(seed);
        std::int32_t middle = -1;
        std::int32_t last = -1;
        // Slot 1 takes only a spawn point, slot 2 a kind and then a point, slot 3 a point, slot 4
        // a kind and then a point, slot 5 a point. The points are discarded; they are drawn just
        // to move the generator on, and skipping one would shift the later kind draw.
        for (int slot = 1; slot <= 5; ++slot) {
            if (slot == 2) middle = replay.range(0, 4);
            if (slot == 4) last = replay.range(0, 4);
            (void)replay.inside_unit_sphere();
        }
        InstantiatePlayer& d = w.director();
        // otherPlayerRandom keeps the drawn index, not the kind: index 3 in the list 0, 1, 2, 4
        // means kind 4.
        EXPECT_EQ(d.otherPlayerRandom, last);
        EXPECT_EQ(d.plPrefabNo[2], static_cast<float>(kinds[static_cast<std::size_t>(middle)]));
        EXPECT_EQ(d.plPrefabNo[4], static_cast<float>(kinds[static_cast<std::size_t>(last)]));
    }
}

TEST(MatchSetupTest, SameSeedSameMatch) {
    auto positions = [](std::uint64_t seed) {
        MatchWorld w(seed);
        w.load_match();
        // Running 400 frames extends the comparison past set-up, so movement during play has to
        // repeat as well.
        w.frames(400);
        std::vector<float> out;
        for (std::size_t s = 0; s < 6; ++s) {
            const Vec3 p = w.slot(s).position();
            out.insert(out.end(), {p.x, p.y, p.z, w.director().plPrefabNo[s]});
        }
        return out;
    };
    EXPECT_EQ(positions(11), positions(11));
    // A different seed must change the outcome; otherwise the equality above would also hold for a
    // match that ignored its seed.
    EXPECT_NE(positions(11), positions(12));
}

}  // namespace
}  // namespace ga::test
