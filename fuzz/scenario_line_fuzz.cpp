// Any bytes as one line of a scenario, run by the scenario runner on one
// headless game that lives across inputs (as a long scenario would): the
// runner runs the step or reports one error, and never crashes.
//
// Steps that would run more than a few frames are skipped: asking for a
// billion frames is a slow scenario, not a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/game_instance.hpp"
#include "app/scenario_runner.hpp"
#include "fuzz_check.hpp"

namespace {

constexpr std::int64_t kMostFrames = 5;

ga::GameInstance& game() {
    static const std::unique_ptr<ga::GameInstance> instance = [] {
        // The runner's one error line per bad step would drown the fuzzer's
        // own output; crashes and sanitizer reports do not go through it.
        std::cerr.rdbuf(nullptr);
        ga::GameOptions options;
        options.temporary_data = true;
        options.seed = 1;
        std::string error;
        auto g = ga::GameInstance::create(options, error);
        FUZZ_CHECK(g != nullptr, "the game does not start");
        return g;
    }();
    return *instance;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string line(reinterpret_cast<const char*>(data), size);
    if (line.find('\n') != std::string::npos) return 0;  // one line only
    const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("frames") && j["frames"].is_number() &&
        !(j["frames"].get<double>() <= static_cast<double>(kMostFrames)))
        return 0;

    std::istringstream in(line);
    std::ostringstream out;
    ga::ScenarioRunner runner(game(), out);
    const int code = runner.run(in, "fuzz.jsonl");
    FUZZ_CHECK(code == 0 || code == 2, "a step ended with neither success nor one error");
    return 0;
}
