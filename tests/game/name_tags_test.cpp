// Names on the characters and the podium bar: the bot name pool, the draws
// at start-up, the stored player name, faces by kind, counts that follow the
// grab tally and entries darkened for good when their character is absorbed.
//
// Most of it runs on a bare match: six characters made of empty objects, no
// arena, no navigation, no physics, so hundreds of start-ups take moments.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/match/instantiate_player.hpp"
#include "game/match_display/bot_names.hpp"
#include "game/match_display/in_game_text.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/progress/int_array_store.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/fields.hpp"
#include "platform/ui.hpp"
#include "support/match_helpers.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

// ---- the pool, as properties ----

TEST(BotNamePool, HoldsItsEntriesAsWrittenDoublesAndBlankIncluded) {
    const InGameText names;
    const std::vector<std::string>& pool = names.nameList;
    ASSERT_EQ(pool.size(), 309u) << "filled when the component is made";
    // Four names are held twice, so 309 entries give 309 - 4 = 305 distinct names.
    EXPECT_EQ(std::set<std::string>(pool.begin(), pool.end()).size(), 305u);

    std::map<std::string, std::vector<std::size_t>> where;
    // Positions are added in rising order, so each list can be compared whole with the expected
    // pairs below.
    for (std::size_t i = 0; i < pool.size(); ++i) where[pool[i]].push_back(i);
    const std::map<std::string, std::vector<std::size_t>> doubles = {
        {"Champ", {55, 111}}, {"Sunshine", {59, 264}}, {"Chef", {65, 112}}, {"Flash", {67, 137}}};
    // The check runs both ways: this loop catches a double that is not listed, and the next one a
    // listed double that is gone or has moved. A missing name would give an empty list there and
    // fail.
    for (const auto& [name, at] : where) {
        if (at.size() > 1) {
            EXPECT_EQ(doubles.count(name), 1u) << name << " is doubled";
        }
    }
    for (const auto& [name, at] : doubles) EXPECT_EQ(where[name], at) << name;

    EXPECT_EQ(pool[0], "Alex");
    EXPECT_EQ(pool[216], "Pckle") << "kept as written";
    EXPECT_EQ(pool[289], " Wonderful") << "with its leading blank";
    EXPECT_EQ(pool[308], "Grolly");
}

// ---- a bare match ----

// Copies the shared generator at its own start-up, which runs before the
// name tags' (it comes first in the scene), so a test can replay the draws.
class DrawWitness : public Component {
public:
    static constexpr std::string_view kTypeName = "DrawWitness";
    Random seen;
    void visit_fields(FieldVisitor&) override {}
    // Holds a copy, so replaying from it leaves the engine's own generator where it was.
    void on_start() override { seen = services().random(); }
};

// A character: children 0 and 1 carry the kind tags, child 6 stands for the
// grab zone, and "PlayerName" carries the name tag.
std::string bare_character(int kind) {
    const std::string name = "Bare" + std::to_string(kind);
    return R"({"template": ")" + name + R"(", "root": {"name": ")" + name + R"(", "children": [
        {"name": "A"}, {"name": "B"}, {"name": "C2"}, {"name": "C3"}, {"name": "C4"}, {"name": "C5"},
        {"name": "Zone"}, {"name": "PlayerName", "components": [{"type": "WorldLabel", "text": "tag"}]}]}})";
}

// The order of the children matters: entry_face, entry_count and entry_name read them by index 0,
// 1 and 2. The Image on the entry itself is its background, apart from the face's Image.
std::string podium_entry(int i) {
    return R"({"name": "Entry)" + std::to_string(i) + R"(", "components": [{"type": "Image", "color": [1, 1, 1, 1]}],
        "children": [
            {"name": "Face", "components": [{"type": "Image", "sprite": "SceneFace"}]},
            {"name": "Count", "components": [{"type": "Label", "text": "-"}]},
            {"name": "Name", "components": [{"type": "Label"}]}]})";
}

// Kinds 0 to 2 exist, but only kinds 0 and 1 have a face.
class BareMatch {
public:
    // Component types, sprites, templates and the stored values are all in place before a scene is
    // loaded. The scene itself is loaded by start(), so a test can still change the preferences
    // between making the match and starting it.
    explicit BareMatch(int player_kind = 1) {
        world.registry.add<DrawWitness>();
        world.registry.add<InstantiatePlayer>();
        world.registry.add<InGameText>();
        // SceneFace is what each entry shows before the name tags run. It is left out of
        // spritePlayers, so finding it afterwards means that no face was assigned.
        for (const char* face : {"SceneFace", "Face00", "Face01"}) {
            Sprite s;
            s.name = face;
            s.width = s.height = 8;
            world.assets.add_sprite(std::move(s));
        }
        for (int k = 0; k < 3; ++k) world.add_template(bare_character(k));
        world.add_template(R"({"template": "Ground", "root": {"name": "Ground"}})");
        world.add_template(R"({"template": "Tool", "root": {"name": "Tool"}})");
        std::string entries;
        // The comma goes in front of every entry but the first, which keeps the joined JSON list
        // valid.
        for (int i = 0; i < 6; ++i) entries += (i ? "," : "") + podium_entry(i);
        // The witness stands first so that its copy is taken before the name tags draw. The replay
        // also relies on nothing between the two drawing at start-up: one extra draw there would
        // shift every expected name by one.
        world.add_scene(R"({"name": "Bare", "buildIndex": 1, "objects": [
            {"name": "Witness", "components": [{"type": "DrawWitness"}]},
            {"name": "Director", "components": [{"type": "InstantiatePlayer",
                "myPrefabPlayers": ["Bare0", "Bare1", "Bare2"], "_grabbers": ["Tool"], "_arenas": ["Ground"]}]},
            {"name": "Names", "components": [{"type": "InGameText", "_plName": "PlayerName:Label",
                "PodiumImage": ["Podium/Entry0", "Podium/Entry1", "Podium/Entry2", "Podium/Entry3",
                                "Podium/Entry4", "Podium/Entry5"],
                "spritePlayers": ["Face00", "Face01"]}]},
            {"name": "PlayerName", "components": [{"type": "Label", "text": "-"}]},
            {"name": "Podium", "children": [)" +
                        entries + "]}]}");
        world.prefs.set_int(keys::kPlayerSelected, player_kind);
        const std::vector<std::int32_t> owned = {1, 1, 1};
        write_int_array(world.prefs, keys::kActivePrefabPlayers, owned);
        world.prefs.set_string(keys::kActivePlayerName, "Ann");
        world.start();
    }
    // Each call loads the scene afresh and runs its start-ups again, so pointers into the earlier
    // scene must not be kept. The helpers below look everything up anew for that reason, and they
    // need at least one start() first.
    void start() { world.load("Bare"); }

    InGameText& names() { return *world.engine->scene()->find_component<InGameText>(); }
    InstantiatePlayer& director() { return *world.engine->scene()->find_component<InstantiatePlayer>(); }
    std::string tag(std::size_t slot) {
        return director().otherPlayers[slot]->find_child("PlayerName")->get_component<WorldLabel>()->text;
    }
    Object& entry(std::size_t slot) { return *names().PodiumImage[slot]; }
    std::string entry_name(std::size_t slot) { return entry(slot).child(2)->get_component<Label>()->text; }
    std::string entry_count(std::size_t slot) { return entry(slot).child(1)->get_component<Label>()->text; }
    const Sprite* entry_face(std::size_t slot) { return entry(slot).child(0)->get_component<Image>()->sprite; }
    std::string player_label() { return world.engine->scene()->find("PlayerName")->get_component<Label>()->text; }

    TestWorld world;
};

TEST(NameTagStartUp, DrawsForEverySlotThePlayersIncludedSoBotsTakeTheSecondToSixthDraws) {
    BareMatch m;
    m.start();
    // Taken by value, so the draws below advance only this local copy.
    Random replay = m.world.engine->scene()->find("Witness")->get_component<DrawWitness>()->seen;
    std::vector<std::int32_t> draws;
    // The upper bound is excluded, so results run from 1 to 308 and index the pool directly.
    // draws[0] belongs to slot 0, whose name comes from the store instead. It must still be drawn
    // here, or slot 1 would be compared with the wrong draw.
    for (int i = 0; i < 6; ++i) draws.push_back(replay.range(1, 309));

    EXPECT_EQ(m.names().nameListPos, draws[5]) << "the last draw, slot 5's";
    for (std::size_t s = 1; s < 6; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        EXPECT_EQ(m.tag(s), kBotNames[static_cast<std::size_t>(draws[s])]);
        EXPECT_EQ(m.entry_name(s), m.tag(s)) << "the bar shows the characters' names";
    }
    EXPECT_EQ(m.tag(0), "Ann");
    EXPECT_EQ(m.player_label(), "Ann");
    EXPECT_EQ(m.entry_name(0), "Ann");
    for (std::size_t s = 0; s < 6; ++s) EXPECT_EQ(m.entry_count(s), "0") << "slot " << s;
}

TEST(NameTagStartUp, NeverDrawsEntryZeroAndDoubledNamesComeUpTwiceAsOften) {
    BareMatch m;
    std::map<std::string, int> seen;
    constexpr int kMatches = 3000;
    for (int i = 0; i < kMatches; ++i) {
        m.start();
        // Slot 0 is skipped because it carries the stored name, which leaves five names per
        // start-up: 3000 * 5 = 15000.
        for (std::size_t s = 1; s < 6; ++s) ++seen[m.tag(s)];
    }
    EXPECT_EQ(seen.count("Alex"), 0u) << "entry 0 is never drawn";
    // 305 distinct names less "Alex" gives 304. With about 49 expected draws for each entry, a
    // missing name points to a fault in the draw and hardly to chance.
    EXPECT_EQ(seen.size(), 304u) << "every other name comes up";
    EXPECT_EQ(seen.count(" Wonderful"), 1u) << "shown with its blank";

    // 15000 draws over entries 1 to 308: about 49 for each entry, so about
    // 97 for a name that two entries hold.
    int doubled = 0, single = 0, singles = 0;
    for (const auto& [name, n] : seen) {
        if (name == "Champ" || name == "Sunshine" || name == "Chef" || name == "Flash") {
            doubled += n;
        } else {
            single += n;
            ++singles;
        }
    }
    // Compares the average count of a doubled name with that of a single one. With 4 doubled and
    // 300 single names this should come to about 97 / 49, close to 2, and the bounds below leave
    // room for random spread.
    const double ratio = (doubled / 4.0) / (static_cast<double>(single) / singles);
    EXPECT_GT(ratio, 1.6);
    EXPECT_LT(ratio, 2.4);
}

TEST(NameTagStartUp, AnEmptyStoredNameLeavesThePlayersNameEmptyEverywhere) {
    BareMatch m;
    // The constructor has stored "Ann", so the key is removed before start-up reads it.
    m.world.prefs.texts.erase(std::string(keys::kActivePlayerName));
    m.start();
    EXPECT_EQ(m.tag(0), "");
    EXPECT_EQ(m.player_label(), "");
    EXPECT_EQ(m.entry_name(0), "");
    EXPECT_NE(m.tag(1), "") << "bots are named all the same";
}

TEST(NameTagStartUp, FacesFollowTheKindAndAKindWithoutAFaceKeepsTheScenesFace) {
    BareMatch m(2);  // the player's kind has no face
    m.start();
    const auto* assets = &m.world.assets;
    for (std::size_t s = 0; s < 6; ++s) {
        // The kind is read back from the director, so the expectation holds whatever kinds the
        // bots were given. Kind 2 lies past the end of the two-entry spritePlayers, so its entry
        // must keep SceneFace. The player is of kind 2, so that case comes up in every run.
        const auto kind = static_cast<int>(m.director().plPrefabNo[s]);
        const char* expected = kind == 0 ? "Face00" : kind == 1 ? "Face01" : "SceneFace";
        EXPECT_EQ(m.entry_face(s), assets->find_sprite(expected)) << "slot " << s << ", kind " << kind;
        EXPECT_EQ(m.names().PodiumPlayerImage[s].get(), m.entry(s).child(0)->get_component<Image>())
            << "the faces the help prompt reads";
    }
}

// A stored name the name box was never meant for: the labels carry it as
// it is (the drawing cuts it to the box), and the store keeps it unchanged.
TEST(NameTagStartUp, ALongBrokenStoredNameIsShownAsStoredAndKeptAsStored) {
    std::string name(100 * 1024, 'W');
    name[10] = '\n';
    // This byte occurs in no valid UTF-8 text, so a step that cleaned or re-encoded the name would
    // change it and fail the comparisons.
    name[20] = static_cast<char>(0xFF);
    name[30] = static_cast<char>(0xC3);  // a lead byte with no follower
    BareMatch m;
    m.world.prefs.set_string(keys::kActivePlayerName, name);
    m.start();
    // Compared inside EXPECT_TRUE so that a mismatch does not print two strings of 100 KB each.
    EXPECT_TRUE(m.tag(0) == name);
    EXPECT_TRUE(m.player_label() == name);
    EXPECT_TRUE(m.entry_name(0) == name);
    EXPECT_TRUE(m.world.prefs.get_string(keys::kActivePlayerName, "") == name);
}

// ---- counts and darkening, in the real match ----

class PodiumTest : public ::testing::Test {
protected:
    void SetUp() override {
        sound_off(w);
        w.load_match();
        // Holding the characters still and parking them apart keeps them from grabbing or
        // absorbing one another, so that counts and entries change through what a test does. The
        // closing frame lets the bar settle on this state.
        for (std::size_t s = 0; s < slots::kRosterSize; ++s) hold_still(w.slot(s));
        park_apart(w);
        w.frames(1);
    }
    InGameText& names() { return *w.engine->scene()->find_component<InGameText>(); }
    Object& entry(std::size_t s) { return *names().PodiumImage[s]; }
    std::string count(std::size_t s) { return entry(s).child(1)->get_component<Label>()->text; }
    Color background(std::size_t s) { return entry(s).get_component<Image>()->color; }

    MatchWorld w{3};
};

TEST_F(PodiumTest, ACountedGrabShowsOnTheBarAtTheLatestOneFrameLater) {
    // Marks one grab by slot 4 in its own detector, and the next frame's tally turns it into a
    // count of 1.
    detect_col(w.slot(4)).coinsPlayerWithCone[4] = 1.0f;
    w.frames(1);
    ASSERT_EQ(tally(w).coinsTotalPlayers[4], 1) << "counted this frame";
    // The bar may have refreshed before the tally changed within the same frame, so its text is
    // checked only after one more.
    w.frames(1);
    EXPECT_EQ(count(4), "1");
    for (std::size_t s : {0u, 1u, 2u, 3u, 5u}) EXPECT_EQ(count(s), "0") << "slot " << s;
}

TEST_F(PodiumTest, AnAbsorbedCharactersEntryDarkensForGoodAndKeepsItsCountFaceAndName) {
    // Gives the entry a count other than "0" first, so that a count reset by the darkening would
    // show up.
    detect_col(w.slot(2)).coinsPlayerWithCone[2] = 1.0f;
    w.frames(2);
    ASSERT_EQ(count(2), "1");
    const Color face_before = entry(2).child(0)->get_component<Image>()->color;
    const Sprite* face = entry(2).child(0)->get_component<Image>()->sprite;
    const std::string name = entry(2).child(2)->get_component<Label>()->text;
    const Color neighbour = background(3);

    w.slot(2).set_active(false);  // as an absorb ends
    w.frames(1);
    const Color dark = background(2);
    EXPECT_EQ(dark.r, 0.0f);
    EXPECT_EQ(dark.g, 0.0f);
    EXPECT_EQ(dark.b, 0.0f);
    // Both sides come from the same byte conversion, so exact equality is fair here. The next
    // check pins the value itself, 100 / 255, about 0.39, and allows for rounding.
    EXPECT_EQ(dark.a, Color::from_bytes(0, 0, 0, 100).a);
    EXPECT_FLOAT_EQ(dark.a, 100.0f / 255.0f);

    // Set after the entry went dark: the count must stay "1" through 120 frames although the tally
    // now says 7.
    tally(w).coinsTotalPlayers[2] = 7;  // nothing the bar shows any more
    w.frames(120);
    EXPECT_EQ(background(2).a, dark.a) << "stays dark";
    EXPECT_EQ(count(2), "1");
    EXPECT_EQ(entry(2).child(0)->get_component<Image>()->sprite, face);
    EXPECT_EQ(entry(2).child(0)->get_component<Image>()->color.a, face_before.a) << "the face is not darkened";
    EXPECT_EQ(entry(2).child(2)->get_component<Label>()->text, name);
    EXPECT_EQ(background(3).a, neighbour.a) << "only the absorbed entry";
}

TEST_F(PodiumTest, TwentyDistinctFacesOneByKind) {
    const auto& faces = names().spritePlayers;
    ASSERT_EQ(faces.size(), 20u);
    // A set drops repeats, so 20 members mean that no two kinds share a sprite. A single null
    // would still count as one member, hence the separate check below.
    EXPECT_EQ(std::set<const Sprite*>(faces.begin(), faces.end()).size(), 20u);
    for (const Sprite* f : faces) ASSERT_NE(f, nullptr);
    for (std::size_t s = 0; s < 6; ++s) {
        // Faces are indexed by the character's kind and not by its slot, so two slots of the same
        // kind show the same sprite.
        const auto kind = static_cast<std::size_t>(w.director().plPrefabNo[s]);
        EXPECT_EQ(names().PodiumPlayerImage[s]->sprite, faces[kind]) << "slot " << s;
    }
}

}  // namespace
}  // namespace ga::test
