// What `script` and `simulate` accept and refuse: the scenario file itself,
// seeds (one range in both places) and frame times (one rule in both
// places; a long frame plays as the longest the engine plays).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "app/game_instance.hpp"
#include "app/scenario_runner.hpp"
#include "app/simulation.hpp"
#include "engine/prefs_file/prefs_codec.hpp"
#include "platform/maths.hpp"
#include "run_game.hpp"

namespace ga {
namespace {

using app_test::lines_of;
using app_test::run_game;
using app_test::ScratchDir;

// --- the scenario file --------------------------------------------------

struct UnreadableCase {
    const char* name;
    std::string (*path)(const ScratchDir& dir);
    const char* reason;
};

const UnreadableCase kUnreadable[] = {
    {"directory", [](const ScratchDir& d) { return d.path().string(); }, "Is a directory"},
    {"missing", [](const ScratchDir& d) { return (d / "none.jsonl").string(); }, "No such file or directory"},
    // Opens, then fails on the first read, as a failing disk does.
    {"read_error", [](const ScratchDir&) { return std::string("/proc/self/mem"); }, "Input/output error"},
};

class UnreadableScenario : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableScenario, IsOneClearErrorAndExitCodeTwo) {
    ScratchDir dir;
    const std::string path = GetParam().path(dir);
    const auto run = run_game({"script", path});
    EXPECT_EQ(run.exit_code, 2);
    EXPECT_EQ(run.out, "");
    const auto lines = lines_of(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_EQ(lines[0], "grabarena: cannot read the scenario " + path + ": " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(Script, UnreadableScenario, ::testing::ValuesIn(kUnreadable),
                         [](const auto& test) { return std::string(test.param.name); });

// --- seeds and frame times, in both places --------------------------------

class HeadlessGame : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptions options;
        options.temporary_data = true;
        options.seed = 1;
        std::string error;
        game = GameInstance::create(options, error);
        ASSERT_TRUE(game) << error;
    }
    // The scenario runner's exit code for one line.
    int script_line(const std::string& line) {
        std::istringstream in(line + "\n");
        std::ostringstream out;
        return ScenarioRunner(*game, out).run(in, "test.jsonl");
    }
    std::unique_ptr<GameInstance> game;
};

class SeedRange : public HeadlessGame, public ::testing::WithParamInterface<std::pair<const char*, bool>> {};

TEST_P(SeedRange, IsTheSameOnTheCommandLineAndInAScenario) {
    const auto& [seed, valid] = GetParam();
    std::string error;
    EXPECT_EQ(parse_command_line({"simulate", "--seed", seed}, error).has_value(), valid) << error;
    EXPECT_EQ(script_line(std::string(R"({"seed": )") + seed + "}"), valid ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(Seeds, SeedRange,
                         ::testing::Values(std::pair{"0", true}, std::pair{"7", true},
                                           std::pair{"18446744073709551615", true},
                                           std::pair{"18446744073709551616", false}, std::pair{"-1", false},
                                           std::pair{"1.5", false}));

struct FrameTimeCase {
    const char* text;
    float played;  // what the command line keeps; 0 when refused
};

class FrameTimeRule : public HeadlessGame, public ::testing::WithParamInterface<FrameTimeCase> {};

TEST_P(FrameTimeRule, IsTheSameForSimulateAndScript) {
    const FrameTimeCase& c = GetParam();
    const bool valid = c.played > 0.0f;
    std::string error;
    const auto cl = parse_command_line({"simulate", "--frame-time", c.text}, error);
    ASSERT_EQ(cl.has_value(), valid) << error;
    if (valid) {
        EXPECT_EQ(*cl->frame_time, c.played);
    } else {
        EXPECT_NE(error.find("--frame-time"), std::string::npos) << error;
    }
    // JSON has no NaN or infinity: those texts are bad JSON there, refused all the same.
    EXPECT_EQ(script_line(std::string(R"({"frames": 2, "dt": )") + c.text + "}"), valid ? 0 : 2);
}

INSTANTIATE_TEST_SUITE_P(FrameTimes, FrameTimeRule,
                         ::testing::Values(FrameTimeCase{"0.001", 0.001f}, FrameTimeCase{"0.0001", 0.0001f},
                                           FrameTimeCase{"0.25", 0.25f}, FrameTimeCase{"1", 0.25f},
                                           FrameTimeCase{"1e39", 0.25f}, FrameTimeCase{"0.00009", 0.0f},
                                           FrameTimeCase{"0", 0.0f}, FrameTimeCase{"-1", 0.0f},
                                           FrameTimeCase{"nan", 0.0f}, FrameTimeCase{"inf", 0.0f},
                                           FrameTimeCase{"1e400", 0.0f}, FrameTimeCase{"soon", 0.0f}));

// A one-second frame once made every match a timeout (nothing moved far
// enough between frames to be grabbed); it now plays as 0.25 s, and the
// same seed gives the same matches as asking for 0.25 s outright.
TEST(SimulateFrameTime, OneSecondFramesPlayLikeQuarterSecondOnesAndWin) {
    auto play = [](float frame_time) {
        SimulationOptions sim;
        sim.matches = 6;
        sim.seed = 3;
        sim.frame_time = frame_time;
        std::ostringstream out;
        Simulation(
            [](std::string& error) {
                GameOptions options;
                options.memory_store = true;
                return GameInstance::create(options, error);
            },
            sim)
            .run(out);
        return out.str();
    };
    const std::string one_second = play(1.0f);
    EXPECT_EQ(one_second, play(0.25f));
    EXPECT_NE(one_second.find(": won,"), std::string::npos) << one_second;
}

// --- the store trace -------------------------------------------------------

// Every command that saves lists each store it leaves on disk: from none at
// all, through whole stores only, to the one it leaves at exit (labelled
// "end" only when the closing save changed it).
class StoreTraceOf : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(StoreTraceOf, ListsWholeStoresEndingWithTheOneOnDisk) {
    ScratchDir dir;
    std::vector<std::string> args = GetParam();
    for (std::string& a : args)
        if (a == "FIRST_RUN") a = std::string(GA_SOURCE_DIR) + "/tests/scenarios/first_run.jsonl";
    args.insert(args.end(), {"--data-dir", (dir / "data").string(), "--store-trace", (dir / "trace").string()});
    const auto run = run_game(args);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");

    std::ifstream trace(dir / "trace");
    std::vector<std::pair<std::string, std::string>> states;  // label, file bytes
    for (std::string label, state; trace >> label >> state;) {
        if (state == "absent") {
            states.emplace_back(label, "absent");
            continue;
        }
        const auto bytes = base64_decode(state);
        ASSERT_TRUE(bytes) << "line " << states.size() + 1 << " is not Base64";
        EXPECT_TRUE(prefs_file::decode_prefs(*bytes).ok()) << "line " << states.size() + 1 << " is no whole store";
        states.emplace_back(label, std::string(bytes->begin(), bytes->end()));
    }
    ASSERT_GE(states.size(), 2u) << "no save traced";
    EXPECT_EQ(states.front(), (std::pair<std::string, std::string>{"0", "absent"}));
    for (std::size_t i = 1; i < states.size(); ++i)
        EXPECT_NE(states[i].second, states[i - 1].second) << "line " << i + 1 << " repeats the one before";
    std::ifstream on_disk(dir / "data" / "prefs.dat", std::ios::binary);
    EXPECT_EQ(states.back().second,
              std::string(std::istreambuf_iterator<char>(on_disk), std::istreambuf_iterator<char>()));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, StoreTraceOf,
    ::testing::Values(std::vector<std::string>{"script", "FIRST_RUN", "--seed", "1"},
                      std::vector<std::string>{"simulate", "--matches", "2", "--frame-time", "0.25", "--seed", "1"},
                      std::vector<std::string>{"simulate", "--via-menu", "--matches", "2", "--frame-time", "0.25",
                                               "--seed", "3"}),
    [](const auto& test) {
        const auto& a = test.param;
        return a[0] == "script" ? std::string("Script") : a[1] == "--via-menu" ? "ViaMenu" : "Simulate";
    });

}  // namespace
}  // namespace ga
