// The director copies characters, the arena and grab tools from template
// lists the match scene gives. An entry left unset there is a broken scene:
// checked builds stop as the match is set up, naming the list and the entry;
// without checks that is one log line per list and the first entry that is
// set stands in, so the match still starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/match/instantiate_player.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/checks.hpp"
#include "support/case_name.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

struct ListCase {
    const char* name;
    const char* characters;  // the three lists, as scene JSON
    const char* arenas;
    const char* tools;
    const char* message;  // what the check or the log line says
};

const ListCase kCases[] = {
    {"SelectedCharacterUnset", R"([null, "Body"])", R"(["Floor"])", R"(["Tool"])",
     "myPrefabPlayers[0] of 2 is not set"},
    {"ArenaUnset", R"(["Body"])", R"([null, "Floor"])", R"(["Tool"])", "_arenas[0] of 2 is not set"},
    {"ToolUnset", R"(["Body"])", R"(["Floor"])", R"([null, "Tool"])", "_grabbers[0] of 2 is not set"},
    {"UnselectedCharacterUnset", R"(["Body", null])", R"(["Floor"])", R"(["Tool"])",
     "myPrefabPlayers[1] of 2 is not set"},
    {"CharacterListEmpty", R"([])", R"(["Floor"])", R"(["Tool"])", "myPrefabPlayers is empty"},
};

class TemplateListTest : public ::testing::TestWithParam<ListCase> {
protected:
    void SetUp() override {
        const ListCase& c = GetParam();
        world.registry.add<InstantiatePlayer>();
        // The director tags a character's first two children with its kind.
        world.add_template(
            R"({"template": "Body", "root": {"name": "Body", "children": [{"name": "A"}, {"name": "B"}]}})");
        world.add_template(R"({"template": "Floor", "root": {"name": "Floor"}})");
        world.add_template(R"({"template": "Tool", "root": {"name": "Tool"}})");
        world.add_scene(
            std::string(R"({"name": "M", "buildIndex": 1, "objects": [{"name": "Director", "components": [)") +
            R"({"type": "InstantiatePlayer", "myPrefabPlayers": )" + c.characters + R"(, "_arenas": )" + c.arenas +
            R"(, "_grabbers": )" + c.tools + "}]}]}");
        world.start();
    }
    TestWorld world;
};

TEST_P(TemplateListTest, AnUnsetEntryStopsACheckedBuildAndIsOneLogLineWithout) {
    const ListCase& c = GetParam();
    if constexpr (kChecksOn) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // The message is matched as a regular expression: brackets escaped.
        std::string pattern;
        for (const char* p = c.message; *p; ++p) {
            if (*p == '[' || *p == ']') pattern += '\\';
            pattern += *p;
        }
        EXPECT_DEATH(world.load("M"), pattern);
    } else {
        SceneImpl& scene = world.load("M");
        const auto& lines = world.log.lines;
        EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(c.message) != std::string::npos; }),
                  1)
            << ::testing::PrintToString(lines);
        auto* director = scene.find_component<InstantiatePlayer>();
        ASSERT_NE(director, nullptr);
        // A stand-in made the player's character, unless there is none at all.
        EXPECT_EQ(director->otherPlayers[0] != nullptr, std::string(c.characters) != "[]");
        world.frames(2);
    }
}

INSTANTIATE_TEST_SUITE_P(Lists, TemplateListTest, ::testing::ValuesIn(kCases), CaseName{});

}  // namespace
}  // namespace ga::test
