// The match display as a scenario sees it: names, podium entries and the
// help panel in dumps, references as paths, and a fresh match with fresh
// draws on every seed and load.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_instance.hpp"
#include "app/scenario_runner.hpp"
#include "game/match_display/bot_names.hpp"

namespace ga {
namespace {

using nlohmann::json;

// A test keeps one GameInstance for its whole life, and run() puts a new ScenarioRunner on it at
// each call, so later steps carry on from the scene and the stored values that earlier ones left.
class MatchDisplayScript : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptions options;
        options.temporary_data = true;  // an empty data directory
        options.seed = 1;
        std::string error;
        game = GameInstance::create(options, error);
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on with a null
        // game.
        ASSERT_TRUE(game) << error;
        // The menu writes the first-run defaults; then a name is stored.
        run({R"({"load": "01 StartMenu"})", R"({"frames": 1})", R"({"prefs": {"ActivePlayerName": "Ann"}})"});
    }
    // Runs the steps on the same game and returns every line they printed, as JSON.
    std::vector<json> run(const std::vector<std::string>& steps) {
        std::string text;
        for (const std::string& s : steps) text += s + "\n";
        std::istringstream in(text);
        std::ostringstream out;
        EXPECT_EQ(ScenarioRunner(*game, out).run(in, "test.jsonl"), 0);
        std::vector<json> lines;
        std::istringstream printed(out.str());
        for (std::string line; std::getline(printed, line);) lines.push_back(json::parse(line));
        return lines;
    }
    // The path is pasted into the JSON as it is, so it must not hold a quote or a backslash. at(0)
    // throws when the step printed nothing, which fails the test at once.
    json dump(const std::string& path) { return run({R"({"dump": ")" + path + R"("})"}).at(0); }
    json component(const std::string& type) {
        return run({R"({"dump_component": ")" + type + R"("})"}).at(0)["components"][type];
    }
    std::string tag_text(const std::string& path) { return dump(path)["components"]["WorldLabel"]["text"]; }
    std::string label_text(const std::string& path) { return dump(path)["components"]["Label"]["text"]; }
    // The seed step comes before the load, so the scene loads with that seed already set. The
    // InGameText dump is taken two frames later.
    json start_match(int seed) {
        run({R"({"seed": )" + std::to_string(seed) + "}", R"({"load": "10 Play"})", R"({"frames": 2})"});
        return component("InGameText");
    }

    std::unique_ptr<GameInstance> game;
};

TEST_F(MatchDisplayScript, DumpsNamesFromThePoolTheStoredNameAndReferencesAsPaths) {
    const json names = start_match(4);
    ASSERT_EQ(names["playersName"].size(), 6u);
    EXPECT_GE(names["nameListPos"].get<int>(), 1);
    EXPECT_LT(names["nameListPos"].get<int>(), 309);
    EXPECT_EQ(names["PodiumImage"][3], "Canvas/Podium/Entry3");
    // An object is written as its path alone; a component is written as the path of its object, a
    // colon and the component's type.
    EXPECT_EQ(names["PodiumPlayerImage"][3], "Canvas/Podium/Entry3/Face:Image");
    EXPECT_EQ(names["PodiumKillsText"][3], "Canvas/Podium/Entry3/Count:Label");
    EXPECT_EQ(names["spritePlayers"].size(), 20u);

    EXPECT_EQ(tag_text(names["playersName"][0]), "Ann");
    EXPECT_EQ(names["_plName"], "Canvas/PlayerName:Label");
    EXPECT_EQ(label_text("Canvas/PlayerName"), "Ann");
    // Slot 0 holds the player's stored name, so the bots are slots 1 to 5. The search leaves out
    // the first entry of kBotNames, in line with nameListPos being at least 1.
    for (std::size_t s = 1; s < 6; ++s) {
        const std::string bot = tag_text(names["playersName"][s]);
        EXPECT_NE(bot, "Alex");
        EXPECT_NE(std::find(kBotNames.begin() + 1, kBotNames.end(), bot), kBotNames.end()) << bot;
        EXPECT_EQ(label_text("Canvas/Podium/Entry" + std::to_string(s) + "/Name"), bot);
    }

    const json help = component("InGameHelp");
    EXPECT_EQ(help["_findNextOtherPlayer"], 0);
    EXPECT_EQ(help["__podiumPlayerImage"][0], "Canvas/Podium/Entry0/Face:Image");
    EXPECT_EQ(help["_helpTxtChange"], "Canvas/HelpPanel/Text:Label");
    EXPECT_TRUE(dump("Canvas/HelpPanel")["active"].get<bool>()) << "up from the start";
}

TEST_F(MatchDisplayScript, ASwitchedOffCharactersEntryIsDumpedDarkened) {
    const json names = start_match(4);
    const std::string bot = names["_otherPlayers"][2];
    run({R"({"set_active": ")" + bot + R"(", "active": false})", R"({"frames": 1, "dt": 0.02})"});
    const json entry = dump("Canvas/Podium/Entry2")["components"]["Image"];
    // 0.39215687 is 100/255 in single precision. Both sides come out of json::parse, so the number
    // printed in the dump has to read back as exactly this one; a 0 and a 0.0 compare equal.
    EXPECT_EQ(entry["color"], json::parse("[0,0,0,0.39215687]")) << entry.dump();
    EXPECT_EQ(entry["sprite"], "PodiumEntry");
    EXPECT_EQ(dump("Canvas/Podium/Entry1")["components"]["Image"]["color"], json::parse("[1,1,1,1]"));
}

TEST_F(MatchDisplayScript, EverySeedAndLoadStartsAFreshMatchWithFreshDraws) {
    auto bot_names = [&](const json& names) {
        std::vector<std::string> out;
        for (std::size_t s = 1; s < 6; ++s) out.push_back(tag_text(names["playersName"][s]));
        return out;
    };
    const json first = start_match(11);
    // The names have to be read before the next start_match. The JSON in first holds only paths,
    // and tag_text looks them up in the running scene, so after another load they would give the
    // new match's names.
    const std::vector<std::string> first_bots = bot_names(first);
    const json again = start_match(11);
    EXPECT_EQ(again["nameListPos"], first["nameListPos"]);
    EXPECT_EQ(bot_names(again), first_bots) << "the same seed draws the same names";
    const json other = start_match(12);
    EXPECT_NE(bot_names(other), first_bots) << "another seed, other names";
}

}  // namespace
}  // namespace ga
