// The loop a person plays, menu -> PLAY -> match -> CONTINUE -> menu, by
// `simulate --via-menu` and by pressing the buttons in a test.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "app/command_line.hpp"
#include "app/game_instance.hpp"
#include "app/simulation.hpp"
#include "app/via_menu.hpp"
#include "engine/core/scene_impl.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/progress/first_run.hpp"
#include "game/progress/int_array_store.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/prefs.hpp"
#include "platform/ui.hpp"
#include "support/case_name.hpp"

namespace ga {
namespace {

std::unique_ptr<GameInstance> headless_game(std::uint64_t seed) {
    GameOptions options;
    options.temporary_data = true;
    options.seed = seed;
    std::string error;
    auto game = GameInstance::create(options, error);
    EXPECT_TRUE(game) << error;
    return game;
}

TEST(ViaMenuTest, ShopsPlaysAndContinuesWithTheBalanceEquationTrue) {
    auto game = headless_game(1);
    ViaMenuOptions via;
    via.matches = 6;
    via.seed = 1;
    via.json = true;
    std::ostringstream out;
    EXPECT_EQ(ViaMenu(*game, via).run(out), 0) << out.str();
    const std::string text = out.str();
    EXPECT_NE(text.find("\"balanceAgrees\":true"), std::string::npos) << text;
    // Arena 1 costs 10: bought once the first matches have paid enough (four
    // of them with this seed) and played from then on.
    EXPECT_NE(text.find("\"arena\":1"), std::string::npos) << text;
    Prefs& prefs = game->prefs();
    const std::int32_t arena = prefs.get_int(keys::kArenaSelected);
    EXPECT_GT(arena, 0);
    EXPECT_EQ(read_int_array(prefs, game->log(), keys::kActivePrefabArenas)[static_cast<std::size_t>(arena)], 1);
    EXPECT_EQ(game->active_scene()->build_index(), 0) << "it ends back in the menu";
}

// The ads between each result window and its payout, as a player meets
// them: interstitials closed once their close button shows, videos watched
// to the end; every match still pays exactly once (the balance agrees).
struct AdRunCase {
    const char* name;
    AdAnswer answer;  // every load from the start
    int enable_ads;
    bool double_payout;
    int matches;
    int interstitials, videos, doubles;
};
constexpr AdRunCase kAdRuns[] = {
    // From a fresh install: presses 4 and 7 show one, the rest pay at once.
    {"ContinueShowsTheFourthAndSeventh", AdAnswer::fill, 1, false, 7, 2, 0, 0},
    {"DoubleWatchesEveryVideo", AdAnswer::fill, 1, true, 3, 0, 3, 3},
    // x2 STARS brings no video: CONTINUE, a single payout.
    {"DoubleWithoutAVideoContinues", AdAnswer::no_fill, 1, true, 4, 0, 0, 0},
    {"EveryLoadFailingPaysEachMatchOnce", AdAnswer::network_error, 1, false, 5, 0, 0, 0},
    {"AdsOffDoublePaysAtOnce", AdAnswer::fill, 0, true, 2, 0, 0, 2},
};

class ViaMenuAds : public ::testing::TestWithParam<AdRunCase> {};

TEST_P(ViaMenuAds, EveryMatchEndsInTheMenuPaidOnce) {
    const AdRunCase& c = GetParam();
    auto game = headless_game(3);
    FirstRunArrays arrays;
    run_first_run(game->prefs(), arrays);
    game->prefs().set_int(keys::kEnableAds, c.enable_ads);
    game->ads()->set_answer(c.answer);
    ViaMenuOptions via;
    via.matches = c.matches;
    via.seed = 3;
    via.json = true;
    via.double_payout = c.double_payout;
    std::ostringstream out;
    ASSERT_EQ(ViaMenu(*game, via).run(out), 0) << out.str();
    std::istringstream lines(out.str());
    std::string line;
    nlohmann::json summary;
    int matches = 0;
    while (std::getline(lines, line)) {
        const auto j = nlohmann::json::parse(line);
        if (j.contains("viaMenu")) summary = j["viaMenu"];
        if (j.contains("match")) {
            ++matches;
            EXPECT_NE(j["result"], "timeout") << line;
        }
    }
    EXPECT_EQ(matches, c.matches);
    EXPECT_EQ(summary["balanceAgrees"], true) << out.str();
    EXPECT_EQ(summary["interstitials"], c.interstitials);
    EXPECT_EQ(summary["videos"], c.videos);
    EXPECT_EQ(summary["doublePayouts"], c.doubles);
    EXPECT_EQ(game->ads()->full_screen(), std::nullopt) << "no ad is left up";
}

INSTANTIATE_TEST_SUITE_P(Cases, ViaMenuAds, ::testing::ValuesIn(kAdRuns), test::CaseName{});

TEST(ViaMenuTest, ChoosesItsOwnArenaAndCharacter) {
    std::string error;
    EXPECT_FALSE(parse_command_line({"simulate", "--via-menu", "--arena", "2"}, error));
    EXPECT_NE(error.find("--via-menu"), std::string::npos) << error;
    EXPECT_TRUE(parse_command_line({"simulate", "--via-menu", "--matches", "3"}, error)) << error;
    EXPECT_FALSE(parse_command_line({"simulate", "--double"}, error));
    EXPECT_NE(error.find("--via-menu"), std::string::npos) << error;
    EXPECT_TRUE(parse_command_line({"simulate", "--via-menu", "--double"}, error)) << error;
}

// What a person does: types a name, picks a character, plays; the match
// gives the player that character with the name on its tag, and after
// CONTINUE the menu shows the new balance.
TEST(MenuLoopTest, TheChosenCharacterAndTheTypedNameReachTheMatchAndBack) {
    auto game = headless_game(2);
    game->start();
    FrameInput input;
    auto frame = [&] { game->step(input); };
    auto press = [&](const char* path) {
        Object* o = game->active_scene()->find(path);
        ASSERT_NE(o, nullptr) << path;
        o->get_component<Button>()->press();
        frame();
    };
    frame();
    game->active_scene()->find("Canvas/NameField")->get_component<InputField>()->type_text("Ann");
    press("Canvas/Change");
    press("Canvas/PlayerTab");
    press("Canvas/PlayerMenuEmpty/Item02");  // owned from the first run
    EXPECT_EQ(game->prefs().get_int(keys::kPlayerSelected), 2);
    press("Canvas/PlayButton");
    ASSERT_EQ(game->active_scene()->build_index(), 1);
    auto& director = *game->active_scene()->find_component<InstantiatePlayer>();
    EXPECT_EQ(director.plPrefabNo[0], 2.0f);
    EXPECT_EQ(director.otherPlayers[0]->find_child("PlayerName")->get_component<WorldLabel>()->text, "Ann");

    const std::int32_t before = game->prefs().get_int(keys::kCoinsTotal);
    director._statsWindow->set_active(true);  // the match ends
    frame();
    press("Results/ResultWindow/Continue");
    ASSERT_EQ(game->active_scene()->build_index(), 0);
    frame();
    const std::int32_t after = game->prefs().get_int(keys::kCoinsTotal);
    EXPECT_GE(after, before);
    EXPECT_EQ(game->active_scene()->find("Canvas/Balance")->get_component<Label>()->text, std::to_string(after));
    EXPECT_EQ(game->active_scene()->find("Canvas/PlayerName")->get_component<Label>()->text, "Ann");
    EXPECT_TRUE(game->active_scene()->find("Canvas/PlayerMenuEmpty/Item02/Highlight")->active_self())
        << "the selection is kept across the match";
}

}  // namespace
}  // namespace ga
