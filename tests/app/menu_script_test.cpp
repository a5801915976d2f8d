// The shipped menu through `grabarena script`, from an empty store, as a
// scenario writer sees it: the items, the buy of character 4 with 130 stars,
// and the dumps of the menu's components and buttons.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>
#include <string>
#include <vector>

#include "app/game_instance.hpp"
#include "app/scenario_runner.hpp"

namespace ga {
namespace {

using nlohmann::json;

class MenuScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptions options;
        options.temporary_data = true;
        options.seed = 1;
        std::string error;
        game = GameInstance::create(options, error);
        ASSERT_TRUE(game) << error;
        ASSERT_EQ(run({R"({"load": "01 StartMenu"})", R"({"frames": 1})"}), 0);
    }
    // Steps act on the one game of the test, so their effects last from call to call. Printed
    // lines pile up in out until last() clears it.
    int run(const std::vector<std::string>& lines) {
        std::string text;
        for (const std::string& l : lines) text += l + "\n";
        std::istringstream in(text);
        ScenarioRunner runner(*game, out);
        return runner.run(in, "case.jsonl");
    }
    // Clears out first, so that the parse sees just what this step printed. A step that prints
    // nothing, or more than one JSON line, makes json::parse throw.
    json last(const std::string& line) {
        out.str("");
        EXPECT_EQ(run({line}), 0) << line;
        return json::parse(out.str());
    }
    json component(const std::string& path, const char* type) {
        return last(R"({"dump": ")" + path + R"("})")["components"][type];
    }
    std::ostringstream out;
    std::unique_ptr<GameInstance> game;
};

TEST_F(MenuScriptTest, FromAnEmptyStoreOnlyTheStartingItemsAreOwned) {
    const json m = last(R"({"dump_component": "MenuButtons"})")["components"]["MenuButtons"];
    EXPECT_EQ(m["_buyOrNoMoneyImg"].size(), 20u);
    EXPECT_EQ(m["_buyOrNoMoneyArenaImg"].size(), 20u);
    EXPECT_EQ(m["_buyOrNoMoneyToolImg"].size(), 12u);
    // Every referred object dumps by the path the dump shows.
    for (const char* field : {"_playerSelected", "_buyItem", "_onOffSound", "_previousParticleEffectTool"}) {
        std::string path = m[field].get<std::string>();
        // A reference to a component reads "path:Type", and the dump step wants the path alone.
        // For a plain object there is no colon: find gives npos and substr keeps the whole text.
        path = path.substr(0, path.find(':'));
        EXPECT_EQ(last(R"({"dump": ")" + path + R"("})")["object"], path) << field;
    }
    // An active badge marks an item that is not owned yet: Item03 shows one in the empty store and
    // Item02 does not, and the buy of Item04 in the next test turns its badge off.
    const auto badge_shown = [&](const std::string& item) {
        return last(R"({"dump": "Canvas/PlayerMenuEmpty/)" + item + R"(/Badge"})")["active"].get<bool>();
    };
    EXPECT_FALSE(badge_shown("Item02"));
    EXPECT_TRUE(badge_shown("Item03"));
    const json item = component("Canvas/ArenaMenuEmpty/Item07", "Button");
    EXPECT_EQ(item["operation"], "SelectArena");
    EXPECT_EQ(item["arguments"], json::array({7})) << "numbers as numbers";
}

TEST_F(MenuScriptTest, CharacterFourForAllOf130Stars) {
    // The stars equal the price exactly, the edge where a buy must still go through: 130 - 130
    // leaves 0. The closing frame lets the menu handle the presses before the labels are read.
    ASSERT_EQ(run({R"({"prefs": {"CoinsTotal": 130}})", R"({"press": "Canvas/PlayerTab"})",
                   R"({"press": "Canvas/PlayerMenuEmpty/Item04"})", R"({"frames": 1})"}),
              0);
    EXPECT_EQ(component("Dialogs/BuyItem/Have", "Label")["text"], "YOU HAVE: 130 x ");
    EXPECT_EQ(component("Dialogs/BuyItem/Pay", "Label")["text"], "PAY NOW: 130 x ");
    ASSERT_EQ(run({R"({"press": "Dialogs/BuyItem/Buy"})", R"({"frames": 1})"}), 0);
    const json prefs = last(R"({"print_prefs": ["CoinsTotal", "PlayerSelected"]})")["prefs"];
    EXPECT_EQ(prefs["CoinsTotal"], 0);
    // Buying is not selecting: the stored selection reads 0 after the buy.
    EXPECT_EQ(prefs["PlayerSelected"], 0);
    EXPECT_FALSE(last(R"({"dump": "Canvas/PlayerMenuEmpty/Item04/Badge"})")["active"].get<bool>());
    // The label shows the price, then the stars left, so it has to be redrawn after the buy to
    // read 0.
    EXPECT_EQ(component("Canvas/PlayerMenuEmpty/Item04/Price", "Label")["text"], "130 / 0");
    // A press on the hidden dialog's button does nothing.
    ASSERT_EQ(run({R"({"press": "Dialogs/BuyItem/Buy"})", R"({"frames": 1})"}), 0);
    EXPECT_EQ(last(R"({"print_prefs": ["CoinsTotal"]})")["prefs"]["CoinsTotal"], 0);
}

// The step types 26 letters and the field keeps the first 16, a to p. The name label shows them
// after the press on Change, so the cut happens in the field and not in the label.
TEST_F(MenuScriptTest, TypingStopsAtTheFieldsLimitAndChangeTakesIt) {
    ASSERT_EQ(run({R"({"type": "Canvas/NameField", "text": "abcdefghijklmnopqrstuvwxyz"})",
                   R"({"press": "Canvas/Change"})", R"({"frames": 1})"}),
              0);
    EXPECT_EQ(component("Canvas/PlayerName", "Label")["text"], "abcdefghijklmnop");
}

}  // namespace
}  // namespace ga
