// `grabarena simulate`: whole matches headless, back to back, the player
// steered by the autopilot through touch input. One line per match and a
// summary; the same seed gives the same lines.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame.hpp"

namespace ga {

class GameInstance;

struct SimulationOptions {
    std::int64_t matches = 10;
    std::optional<std::int32_t> arena;  // else the arenas in turn
    std::optional<std::int32_t> kind;   // else the stored selection
    float frame_time = 1.0f / 60.0f;  // longer than FrameTime::kMaxDelta plays as that
    bool json = false;
};

struct MatchResult {
    enum class Outcome { won, lost, timeout };
    Outcome outcome = Outcome::timeout;
    std::int32_t arena = 0;
    std::int32_t kind = 0;
    std::vector<std::int32_t> grabs;  // the grab tally, slot 0 first
    double seconds = 0.0;
    std::int64_t frames = 0;
};

// A match still running after this much simulated time ends as a timeout.
inline constexpr double kMatchTimeLimit = 600.0;

class Simulation {
public:
    Simulation(GameInstance& game, SimulationOptions options) : game_(game), options_(std::move(options)) {
        // Counted in the time the engine plays, so the time limit and the
        // seconds printed are game time.
        options_.frame_time = std::min(options_.frame_time, FrameTime::kMaxDelta);
    }
    // Plays one match (match numbers from 1) and returns its result.
    MatchResult play_match(std::int64_t number);
    // Plays every match, printing as it goes; returns the exit code.
    int run(std::ostream& out);

private:
    GameInstance& game_;
    SimulationOptions options_;
    bool started_ = false;
};

std::string describe(const MatchResult& r, std::int64_t number, bool json);

}  // namespace ga
