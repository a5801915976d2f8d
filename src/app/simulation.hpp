// `grabarena simulate`: whole matches headless, the player steered by an
// autopilot through touch input. One line per match and a summary.
//
// Every match is its own experiment: its random stream is seeded from the
// batch seed and its number (match_seed), and it starts from a defined
// store (the first-run defaults, with its own arena, kind and tool owned and
// selected) and a restarted frame clock. So match k plays the same whether
// it runs alone (--first k --matches 1), after others, or on any of several
// worker threads, each with its own engine and store in memory; the lines
// come out in match order, the same for any number of workers.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/autopilot.hpp"
#include "platform/frame.hpp"

namespace ga {

class GameInstance;

struct SimulationOptions {
    std::int64_t matches = 10;
    std::int64_t first = 1;  // number of the first match played
    std::uint64_t seed = 0;  // the batch seed every match seed is mixed from
    // Matches cycle through the cross product of these lists by match
    // number, arena fastest, then kind, tool and strategy. An empty arena
    // list means every arena; an empty kind or tool list the store's
    // selection (the first-run one in a fresh store).
    std::vector<std::int32_t> arenas;
    std::vector<std::int32_t> kinds;
    std::vector<std::int32_t> tools;
    std::vector<Strategy> strategies{Strategy::chase};
    float frame_time = 1.0f / 60.0f;  // longer than FrameTime::kMaxDelta plays as that
    bool json = false;
    // Worker threads, each with its own game; 1 plays on the calling thread.
    int jobs = 1;
    // Every match starts from a fresh store (the games must have stores in
    // memory); false: matches chain through the one store the game has
    // (--data-dir), each only selecting and owning its items on top.
    bool fresh_stores = true;
    // Where to write the report (matches.csv, summary.csv, charts, report.md).
    std::optional<std::filesystem::path> report_dir;
    // Redraw a progress line here (standard error on a terminal); null: none.
    std::FILE* progress = nullptr;
    // Set (by Ctrl-C) to stop: every worker ends its current match and takes
    // no other. Null: never stops early.
    const std::atomic<bool>* stop = nullptr;
};

// The seed of match `number` in a batch seeded with `seed`: a fixed mixing
// function, the same on every build.
std::uint64_t match_seed(std::uint64_t seed, std::int64_t number);

// What one match plays: from the options and its number alone.
struct MatchPlan {
    std::int64_t number = 1;
    std::uint64_t seed = 0;
    std::optional<std::int32_t> arena, kind, tool;  // empty: the store's selection
    Strategy strategy = Strategy::chase;
};
MatchPlan plan_match(const SimulationOptions& options, std::int64_t number);

struct MatchResult {
    enum class Outcome { won, lost, timeout };
    Outcome outcome = Outcome::timeout;
    std::int64_t number = 0;
    std::uint64_t seed = 0;
    std::int32_t arena = 0;
    std::int32_t kind = 0;
    std::int32_t tool = 0;
    Strategy strategy = Strategy::chase;
    std::vector<std::int32_t> grabs;  // the grab tally, slot 0 first
    double seconds = 0.0;
    std::int64_t frames = 0;
};

const char* outcome_name(MatchResult::Outcome o);

// A match still running after this much simulated time ends as a timeout.
inline constexpr double kMatchTimeLimit = 600.0;

// Steps `game`, the autopilot steering the player, from the frame that
// switches to the match scene until the result window shows (won or lost)
// or kMatchTimeLimit has passed (timeout); fills in the outcome, frames,
// seconds and the grab tally of `r`.
void play_to_result(GameInstance& game, Autopilot& pilot, float frame_time, MatchResult& r);

// Plays matches one after another on one game.
class MatchPlayer {
public:
    // `fresh_stores` needs a game whose store lives in memory.
    MatchPlayer(GameInstance& game, float frame_time, bool fresh_stores);
    MatchResult play(const MatchPlan& plan);

private:
    void prepare_store(const MatchPlan& plan);

    GameInstance& game_;
    float frame_time_;
    bool fresh_stores_;
    bool started_ = false;
};

// Makes one worker's game; null (and `error` filled) when it cannot.
using GameMaker = std::function<std::unique_ptr<GameInstance>(std::string& error)>;

class Simulation {
public:
    Simulation(GameMaker make_game, SimulationOptions options);
    // Plays every match, printing the lines in match order and the summary;
    // writes the report when asked. Returns the exit code: 0, 1 when a game
    // or the report could not be made, 130 when stopped early.
    int run(std::ostream& out);

private:
    GameMaker make_game_;
    SimulationOptions options_;
};

std::string describe(const MatchResult& r, bool json);

}  // namespace ga
