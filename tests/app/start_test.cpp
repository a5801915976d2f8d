// The real game started as a player starts it, and the menu's PLAY button
// pressed by nothing but a scenario's touch.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>
#include <string>

#include "app/game_instance.hpp"
#include "app/scenario_runner.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/prefs.hpp"

namespace ga {
namespace {

// These tests drive a real game frame by frame and tell where it is by the active build index, 0
// for the menu and 1 for the match. A game made here has temporary data and a fixed seed, so no
// test inherits another's progress. The EXPECT does not stop the caller, which is why the tests
// assert the pointer again before using it. The touch tests run two scripts on one game: the first
// finds the button, the second presses it.
std::unique_ptr<GameInstance> fresh_game(Vec2 screen = {1280, 720}) {
    GameOptions options;
    options.temporary_data = true;
    options.seed = 1;
    options.screen = screen;
    std::string error;
    auto game = GameInstance::create(options, error);
    EXPECT_NE(game, nullptr) << error;
    return game;
}

TEST(GameStartTest, AStartOnAnotherScenePassesThroughTheMenusFirstFrame) {
    auto game = fresh_game();
    ASSERT_NE(game, nullptr);
    game->start(SceneManager::kMatchScene);
    EXPECT_EQ(game->engine().active_build_index(), 0) << "the menu's first frame has run";
    EXPECT_EQ(game->prefs().get_int(keys::kEnableGame, 0), 1) << "and written the first-run defaults";
    // The requested scene becomes active only on the step after start().
    game->step(FrameInput{});
    EXPECT_EQ(game->engine().active_build_index(), 1);
}

TEST(GameStartTest, AStartOnTheMenuStaysInIt) {
    auto game = fresh_game();
    ASSERT_NE(game, nullptr);
    game->start();
    game->step(FrameInput{});
    EXPECT_EQ(game->engine().active_build_index(), 0);
    // start() runs frame one and the single step frame two.
    EXPECT_EQ(game->engine().time().frame, 2u) << "no second build of the menu";
}

class TouchOnPlayTest : public ::testing::TestWithParam<Vec2> {};

TEST_P(TouchOnPlayTest, ATouchBeganAndEndedOverPlayStartsTheMatch) {
    auto game = fresh_game(GetParam());
    ASSERT_NE(game, nullptr);
    std::ostringstream out;
    ScenarioRunner runner(*game, out);
    std::istringstream menu(R"({"load": "01 StartMenu"})"
                            "\n"
                            R"({"frames": 1})"
                            "\n"
                            R"({"dump": "Canvas/PlayButton"})"
                            "\n");
    ASSERT_EQ(runner.run(menu, "menu.jsonl"), 0);
    // Parsing accepts one JSON document and nothing after it, so the dump must be the first
    // script's only output.
    const nlohmann::json rect = nlohmann::json::parse(out.str())["screenRect"];
    // Opposite corners are averaged into the centre: x from elements 0 and 2, y from 1 and 3.
    // Edges at 500 and 780 give 640.
    const float x = 0.5f * (rect[0].get<float>() + rect[2].get<float>());
    const float y = 0.5f * (rect[1].get<float>() + rect[3].get<float>());

    std::ostringstream script;
    script << R"({"touch": {"x": )" << x << R"(, "y": )" << y << R"(, "phase": "began"}})"
           << "\n"
           << R"({"frames": 1})"
           << "\n"
           << R"({"touch": {"x": )" << x << R"(, "y": )" << y << R"(, "phase": "ended"}})"
           << "\n"
           << R"({"frames": 2})"
           << "\n";
    std::istringstream touches(script.str());
    ASSERT_EQ(runner.run(touches, "touch.jsonl"), 0);
    EXPECT_EQ(game->engine().active_build_index(), 1);
}

// One wide and one tall screen; the touch point comes from the dump, so neither needs its own
// coordinates.
INSTANTIATE_TEST_SUITE_P(Screens, TouchOnPlayTest, ::testing::Values(Vec2{1280, 720}, Vec2{405, 720}));

}  // namespace
}  // namespace ga
