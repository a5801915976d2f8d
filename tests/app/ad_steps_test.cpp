// The scenario steps that drive the ad service, and its settings file on the
// command line: a run through ads prints the same journal every time, the
// player's actions on a full-screen ad are checked like a player's would be,
// and a broken settings file is one line while the game goes on.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "app/game_instance.hpp"
#include "app/scenario_runner.hpp"
#include "run_game.hpp"
#include "support/case_name.hpp"

namespace ga {
namespace {

using app_test::lines_of;
using app_test::run_game;
using app_test::ScratchDir;

// A headless game whose ads a test makes as the game's components would.
class AdScenario : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptions options;
        options.temporary_data = true;
        options.seed = 3;
        std::string error;
        game = GameInstance::create(options, error);
        ASSERT_TRUE(game) << error;
    }
    // Runs the lines; the exit code, with what was printed in `out` and `err`.
    int script(const std::string& lines) {
        std::istringstream in(lines);
        out.str("");
        testing::internal::CaptureStderr();
        const int code = ScenarioRunner(*game, out).run(in, "ads.jsonl");
        err = testing::internal::GetCapturedStderr();
        return code;
    }
    std::unique_ptr<GameInstance> game;
    std::ostringstream out;
    std::string err;
};

TEST_F(AdScenario, AnswersHoldsReleasesAndThePlayersActionsShowInTheJournal) {
    AdService& ads = game->engine().ads();
    ads.initialize(ads.settings().app_id);
    ASSERT_EQ(script("{\"load\": \"01 StartMenu\"}\n{\"frames\": 1}\n"), 0) << err;
    auto interstitial = ads.create_interstitial(ads.settings().interstitial_unit_id);
    RewardedVideoAd& video = ads.rewarded_video();

    // Held: this load and the menu's second banner request (the runner
    // starts in landscape-left, so the second frame asks again, portrait way).
    ASSERT_EQ(script("{\"ads\": {\"answer\": \"hold\"}}\n"), 0) << err;
    interstitial->load();
    ASSERT_EQ(script("{\"frames\": 60}\n{\"ads\": {\"answer\": \"fill\"}}\n"), 0) << err;
    EXPECT_FALSE(interstitial->is_loaded()) << "held";
    video.load(ads.settings().rewarded_unit_id);
    ASSERT_EQ(script("{\"ads\": {\"release\": \"fill\"}}\n{\"frames\": 40}\n"), 0) << err;
    ASSERT_TRUE(interstitial->is_loaded());
    ASSERT_TRUE(video.is_loaded());

    // The settings' close button comes after 3 s: a close before it is the
    // step's error, and the run stops there.
    interstitial->show();
    EXPECT_EQ(script("{\"frames\": 60}\n{\"ad\": \"close\"}\n{\"frames\": 1}\n"), 2);
    EXPECT_EQ(lines_of(err), std::vector<std::string>{"ads.jsonl:2: {\"ad\": \"close\"}: the close button of " +
                                                      interstitial->id() + " has not appeared yet (1.00 s of 3.00 s)"})
        << err;
    ASSERT_EQ(script("{\"frames\": 120}\n{\"ad\": \"close\"}\n{\"frames\": 1}\n{\"print_ads\": true}\n"), 0) << err;
    const std::string printed = out.str();
    for (const std::string& entry :
         {"load " + interstitial->id(), std::string("release 2 fill"), "loaded " + interstitial->id(),
          "show " + interstitial->id(), "close " + interstitial->id(), "closed " + interstitial->id()})
        EXPECT_NE(printed.find("\"" + entry + "\""), std::string::npos) << entry << " in " << printed;
    EXPECT_NE(printed.find("\"id\":\"" + interstitial->id() + "\",\"kind\":\"interstitial\""), std::string::npos);
    EXPECT_EQ(printed.rfind("{\"ads\":{\"initialised\":true,", 0), 0u) << printed;
}

struct BadStep {
    const char* name;
    const char* line;
    const char* says;
};

const BadStep kBadSteps[] = {
    {"orientation_unknown_name", R"({"orientation": "sideways"})", "\"orientation\" is one of portrait"},
    {"orientation_extra_key", R"({"orientation": "portrait", "x": 1})", "unknown key \"x\""},
    {"answer_unknown", R"({"ads": {"answer": "maybe"}})", "\"answer\" is one of fill"},
    {"ads_two_keys", R"({"ads": {"answer": "fill", "release": "fill"}})", "\"ads\" takes"},
    {"release_hold", R"({"ads": {"release": "hold"}})", "\"release\" is fill or no_fill"},
    {"ad_unknown", R"({"ad": "skip"})", "\"ad\" is finish or close"},
    {"ad_with_nothing_up", R"({"ad": "finish"})", "{\"ad\": \"finish\"}: no full-screen ad is up"},
    {"print_ads_false", R"({"print_ads": false})", "\"print_ads\" takes true"},
};

class BadAdStep : public AdScenario, public ::testing::WithParamInterface<BadStep> {};

TEST_P(BadAdStep, IsOneLineNamingTheStepAndExitCodeTwo) {
    EXPECT_EQ(script(std::string(GetParam().line) + "\n"), 2);
    const auto lines = lines_of(err);
    ASSERT_EQ(lines.size(), 1u) << err;
    EXPECT_EQ(lines[0].rfind("ads.jsonl:1: ", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().says), std::string::npos) << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Steps, BadAdStep, ::testing::ValuesIn(kBadSteps), test::CaseName{});

TEST(AdsConfig, ABrokenFileIsOneLineAndTheRunGoesOn) {
    ScratchDir dir;
    {
        std::ofstream(dir / "ads.json") << "{\"applicationId\": \"a\"";
        std::ofstream(dir / "run.jsonl") << "{\"load\": \"01 StartMenu\"}\n{\"frames\": 2}\n{\"print_ads\": true}\n";
    }
    const auto run = run_game({"script", (dir / "run.jsonl").string(), "--ads-config", (dir / "ads.json").string()});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    const auto lines = lines_of(run.err);
    ASSERT_EQ(lines.size(), 1u) << run.err;
    EXPECT_NE(lines[0].find((dir / "ads.json").string() + ": bad JSON"), std::string::npos) << lines[0];
    EXPECT_NE(run.out.find("{\"ads\":{"), std::string::npos) << run.out;
}

// Every headless command reads --ads-config (a run through the menu with
// fill 0 that still watched videos was the fault this catches).
TEST(AdsConfig, EveryCommandReadsTheFileItIsGiven) {
    ScratchDir dir;
    {
        std::ofstream(dir / "ads.json") << "{\"applicationId\": \"a\"";
        std::ofstream(dir / "run.jsonl") << "{\"load\": \"01 StartMenu\"}\n{\"frames\": 2}\n";
    }
    const std::string file = (dir / "ads.json").string();
    const std::vector<std::vector<std::string>> commands = {
        {"script", (dir / "run.jsonl").string()},
        {"simulate", "--matches", "1", "--seed", "1", "--jobs", "1"},
        {"simulate", "--matches", "2", "--seed", "1", "--jobs", "2"},
        {"simulate", "--via-menu", "--double", "--matches", "1", "--seed", "1"},
    };
    for (std::vector<std::string> args : commands) {
        const std::string shown = args[0] + " " + args[1];
        args.insert(args.end(), {"--ads-config", file});
        const auto run = run_game(args);
        EXPECT_EQ(run.exit_code, 0) << shown << ": " << run.err;
        EXPECT_NE(run.err.find(file + ": bad JSON"), std::string::npos) << shown << ": " << run.err;
    }
}

}  // namespace
}  // namespace ga
