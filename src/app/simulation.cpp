/*
 * Plays a batch of matches without a window and reports them. Each match number is turned by
 * plan_match into a seed and a choice of items; MatchPlayer writes these to the store, loads the
 * match scene and hands over to play_to_result, which steps the game until there is a result.
 * Simulation::run spreads the numbers over one or more workers, each with its own game, and prints
 * results strictly in match order. The workers share the counters and the result slots under one
 * mutex. Summary and report cover the matches that were printed.
 */
#include "app/simulation.hpp"

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>

#include "app/balance_report.hpp"
#include "app/game_instance.hpp"
#include "app/progress_line.hpp"
#include "engine/core/json_writer.hpp"
#include "engine/core/scene_impl.hpp"
#include "engine/prefs_file/memory_prefs.hpp"
#include "game/indices.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/progress/catalogue.hpp"
#include "game/progress/first_run.hpp"
#include "game/progress/int_array_store.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/prefs.hpp"

namespace ga {

namespace {

// SplitMix64's finaliser: every input bit moves every output bit.
std::uint64_t mix(std::uint64_t z) {
    // The addition has to come first: the shifts and multiplications below turn 0 into 0, so
    // without it seed 0 would stay 0. Overflow simply wraps, as the type is unsigned.
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Wander's generator is seeded apart from the game's, so the two streams
// never line up.
constexpr std::uint64_t kPilotStream = 0x5EED0F7A11075ull;

// Marks `item` as owned and makes it the selected one, leaving the other entries of the owned list
// as they were. `item` is used as an index without a check, so it must lie from 0 up to the list's
// length.
void own_and_select(Prefs& prefs, Log& log, std::string_view owned_key, std::string_view selected_key,
                    std::int32_t item) {
    std::vector<std::int32_t> owned = read_int_array(prefs, log, owned_key);
    // A short or empty list is padded with zeros (not owned), so that each catalogue index can be
    // written; a longer one is not cut.
    if (owned.size() < kCatalogueSize) owned.resize(kCatalogueSize, 0);
    owned[static_cast<std::size_t>(item)] = 1;
    write_int_array(prefs, owned_key, owned);
    prefs.set_int(selected_key, item);
}

// Rounds to 1/per_unit by adding a half and truncating, which is right for values from zero up:
// 12.346 with per_unit 100 gives 1235.1, then 1235, then 12.35.
std::string round_to(double v, double per_unit) {
    return format_double(static_cast<double>(static_cast<std::int64_t>(v * per_unit + 0.5)) / per_unit);
}

}  // namespace

// There is no default case, so a compiler can warn when a new outcome lacks a name; the "?" is
// reached only by a value outside the enum.
const char* outcome_name(MatchResult::Outcome o) {
    switch (o) {
        case MatchResult::Outcome::won: return "won";
        case MatchResult::Outcome::lost: return "lost";
        case MatchResult::Outcome::timeout: return "timeout";
    }
    return "?";
}

// The batch seed is mixed before the number goes in. With a plain seed ^ number, match 2 of seed 1
// and match 1 of seed 2 would both start from 3 and play alike.
std::uint64_t match_seed(std::uint64_t seed, std::int64_t number) {
    return mix(mix(seed) ^ static_cast<std::uint64_t>(number));
}

// Reads the match's zero-based index as a number with mixed bases, one digit per list. With arenas
// {0, 1} and kinds {0, 1, 2}, match 4 has index 3: arena digit 3 % 2 = 1, the rest 3 / 2 = 1, so
// kind digit 1 % 3 = 1. Past the last combination the cycle starts again.
MatchPlan plan_match(const SimulationOptions& o, std::int64_t number) {
    MatchPlan plan;
    plan.number = number;
    plan.seed = match_seed(o.seed, number);
    // Match 1 is the first of the cycle; the arena turns fastest.
    auto i = static_cast<std::uint64_t>(number - 1);
    // Takes one digit off `i` and leaves the rest for the next call, so the order of the calls
    // below sets which list turns fastest. An empty list counts as `all` values; with `all` at 1
    // it uses up nothing and gives no choice.
    auto pick = [&i](const std::vector<std::int32_t>& list, std::uint64_t all) -> std::optional<std::int32_t> {
        const std::uint64_t n = list.empty() ? all : list.size();
        const std::uint64_t at = i % n;
        i /= n;
        if (list.empty()) return all > 1 ? std::optional(static_cast<std::int32_t>(at)) : std::nullopt;
        return list[at];
    };
    plan.arena = pick(o.arenas, kCatalogueSize);
    plan.kind = pick(o.kinds, 1);
    plan.tool = pick(o.tools, 1);
    const std::size_t strategies = o.strategies.empty() ? 1 : o.strategies.size();
    // The last digit, taken modulo the list's length without dividing further; an empty list falls
    // back to chase.
    plan.strategy = o.strategies.empty() ? Strategy::chase : o.strategies[i % strategies];
    return plan;
}

MatchPlayer::MatchPlayer(GameInstance& game, float frame_time, bool fresh_stores)
    // Counted in the time the engine plays, so the time limit and the
    // seconds printed are game time.
    : game_(game), frame_time_(std::min(frame_time, FrameTime::kMaxDelta)), fresh_stores_(fresh_stores) {}

void MatchPlayer::prepare_store(const MatchPlan& plan) {
    Prefs& prefs = game_.prefs();
    // Without fresh stores, coins and owned items carry over from earlier matches, so the result
    // of a match then depends on those before it.
    if (fresh_stores_) {
        // A fresh install's store, as the menu's first frame writes it.
        game_.memory_store()->clear();
        FirstRunArrays arrays;
        run_first_run(prefs, arrays);
    }
    // An empty choice leaves the selection already in the store, and play() reads it back from
    // there.
    if (plan.arena) own_and_select(prefs, game_.log(), keys::kActivePrefabArenas, keys::kArenaSelected, *plan.arena);
    if (plan.kind) own_and_select(prefs, game_.log(), keys::kActivePrefabPlayers, keys::kPlayerSelected, *plan.kind);
    if (plan.tool) own_and_select(prefs, game_.log(), keys::kActivePrefabTools, keys::kGrabberSelected, *plan.tool);
}

// The game is started once, in the menu, and reused for later matches. The store has to be ready
// before the match scene is loaded, and the seed and clock are reset before that load so that
// nothing from the last match carries into this one.
MatchResult MatchPlayer::play(const MatchPlan& plan) {
    if (!started_) {
        game_.start(SceneManager::kMenuScene, frame_time_);
        started_ = true;
    }
    prepare_store(plan);
    Prefs& prefs = game_.prefs();
    MatchResult r;
    r.number = plan.number;
    r.seed = plan.seed;
    r.strategy = plan.strategy;
    // Read from the store and not from the plan, whose choices may be empty; the result names the
    // items selected for the match.
    r.arena = prefs.get_int(keys::kArenaSelected);
    r.kind = prefs.get_int(keys::kPlayerSelected);
    r.tool = prefs.get_int(keys::kGrabberSelected);

    Engine& engine = game_.engine();
    engine.reseed(plan.seed);
    engine.restart_clock();
    engine.load(SceneManager::kMatchScene);
    Autopilot pilot(plan.strategy, mix(plan.seed ^ kPilotStream));
    play_to_result(game_, pilot, frame_time_, r);
    return r;
}

// Expects `r.frames` to be 0 on entry, since it serves both as the frame counter and as the sign
// that the scene switch is still to come. The caller must already have asked for the match scene.
void play_to_result(GameInstance& game, Autopilot& pilot, float frame_time, MatchResult& r) {
    HeldTouch finger;
    FrameInput input;
    input.dt = frame_time;
    // The limit is a whole number of frames, rounded down. The float nearest 1/60 is slightly
    // above it, so 600 seconds give 35999 frames and not 36000.
    const auto limit = static_cast<std::int64_t>(kMatchTimeLimit / static_cast<double>(frame_time));
    for (;;) {
        // The first frame switches to the match: until then the scene is
        // the one before (the menu, or the last match), not to be steered in.
        Scene* scene = r.frames > 0 ? game.active_scene() : nullptr;
        if (scene && scene->build_index() == scenes::kMatch) {
            pilot.steer(*scene, game.engine().screen_size(), frame_time, finger);
        } else {
            // Outside the match no finger may stay down, or a touch held from before would go on
            // into the next scene.
            finger.release();
        }
        input.touches = finger.next_frame();
        game.step(input);
        ++r.frames;
        // Fetched again because the step may have switched scenes, which makes the pointer from
        // before the step stale.
        scene = game.active_scene();
        // The switch happens in the first frame; a match left some other
        // way runs into the time limit rather than on for ever.
        const auto* director =
            scene && scene->build_index() == scenes::kMatch ? scene->find_component<InstantiatePlayer>() : nullptr;
        // Tested before the time limit, so a match decided in its very last allowed frame counts
        // as won or lost, not as a timeout.
        if (director && director->_statsWindow && director->_statsWindow->active_self()) {
            r.outcome = director->_lastPlayerStanding ? MatchResult::Outcome::won : MatchResult::Outcome::lost;
            break;
        }
        if (r.frames >= limit) {
            r.outcome = MatchResult::Outcome::timeout;
            break;
        }
    }
    // Multiplied out from the frame count, so no rounding error builds up over thousands of
    // additions.
    r.seconds = static_cast<double>(r.frames) * static_cast<double>(frame_time);
    // Read for timeouts too. Without a tally in the scene, `r.grabs` stays as the caller passed
    // it, and users of the result must accept an empty list.
    if (const auto* tally = game.active_scene()->find_component<Win_Lose_Text>())
        r.grabs = tally->coinsTotalPlayers.is_set() ? tally->coinsTotalPlayers.vec() : std::vector<std::int32_t>{};
}

// Slot 0 is the player and the rest are bots: grabs {12, 7, 9} print as player grabs 12, bot grabs
// [7 9]. An empty tally prints 0 and []. JSON keeps the seconds unrounded, the text line shows
// hundredths.
std::string describe(const MatchResult& r, bool json) {
    if (json) {
        JsonWriter w;
        w.begin_object();
        w.key("match").value(static_cast<std::int64_t>(r.number));
        w.key("result").value(outcome_name(r.outcome));
        w.key("arena").value(r.arena);
        w.key("kind").value(r.kind);
        w.key("tool").value(r.tool);
        w.key("strategy").value(strategy_name(r.strategy));
        w.key("playerGrabs").value(r.grabs.empty() ? 0 : r.grabs[0]);
        w.key("botGrabs").begin_array();
        for (std::size_t i = 1; i < r.grabs.size(); ++i) w.value(r.grabs[i]);
        w.end_array();
        w.key("seconds").value(r.seconds);
        w.key("frames").value(static_cast<std::int64_t>(r.frames));
        w.key("seed").value(static_cast<std::uint64_t>(r.seed));
        w.end_object();
        return w.str();
    }
    std::ostringstream s;
    s << "match " << r.number << ": " << outcome_name(r.outcome) << ", arena " << r.arena << ", kind " << r.kind
      << ", tool " << r.tool << ", " << strategy_name(r.strategy) << ", player grabs "
      << (r.grabs.empty() ? 0 : r.grabs[0]) << ", bot grabs [";
    for (std::size_t i = 1; i < r.grabs.size(); ++i) s << (i > 1 ? " " : "") << r.grabs[i];
    s << "], " << round_to(r.seconds, 100.0) << " s, " << r.frames << " frames, seed " << r.seed;
    return s.str();
}

Simulation::Simulation(GameMaker make_game, SimulationOptions options)
    : make_game_(std::move(make_game)), options_(std::move(options)) {
    // Zero or a negative number of jobs plays on the calling thread.
    options_.jobs = std::max(1, options_.jobs);
}

int Simulation::run(std::ostream& out) {
    const std::int64_t total = std::max<std::int64_t>(0, options_.matches);
    // Relaxed order is enough, as the flag stands alone and no other data is handed over with it.
    auto stopping = [this] { return options_.stop && options_.stop->load(std::memory_order_relaxed); };

    // Results land in their match's place; the lines go out in match order
    // as soon as every match before them is done.
    std::vector<std::optional<MatchResult>> results(static_cast<std::size_t>(total));
    // Guards `results`, `next`, `done`, `workers_left` and `failure` while workers run.
    std::mutex mutex;
    std::condition_variable finished_one;
    std::int64_t next = 0;  // the next match a worker takes (an index into results)
    std::int64_t done = 0;
    int workers_left = 0;
    std::string failure;  // the first game that could not be made

    // One worker's life: make a game, then take and play matches until none are left or a stop is
    // asked for.
    auto work = [&] {
        std::string error;
        std::unique_ptr<GameInstance> game = make_game_(error);
        if (!game) {
            std::lock_guard<std::mutex> lock(mutex);
            if (failure.empty()) failure = error;
            // Workers in the middle of a match still finish it, then find nothing left to take.
            next = total;  // nobody takes another match
            return;
        }
        MatchPlayer player(*game, options_.frame_time, options_.fresh_stores);
        for (;;) {
            std::int64_t mine = 0;
            {
                std::lock_guard<std::mutex> lock(mutex);
                // The stop flag is looked at only before a match is taken. Numbers go out in
                // sequence and each one taken is played to its end, so an early stop leaves no
                // gaps among the results.
                if (next >= total || stopping()) return;
                mine = next++;
            }
            // Played without the lock; holding it here would make the workers take turns.
            MatchResult r = player.play(plan_match(options_, options_.first + mine));
            std::lock_guard<std::mutex> lock(mutex);
            results[static_cast<std::size_t>(mine)] = std::move(r);
            ++done;
            finished_one.notify_all();
        }
    };

    ProgressLine progress(options_.progress, total);
    std::int64_t printed = 0;
    // Prints the unbroken run of finished matches from `printed` on. If matches 1 and 3 are done,
    // only 1 goes out; once 2 arrives, 2 and 3 follow together.
    auto print_ready = [&] {  // called with `mutex` held
        bool any = false;
        while (printed < total && results[static_cast<std::size_t>(printed)]) {
            // The progress line is wiped once, before the first result, so that the two don't mix
            // on a terminal.
            if (!any) progress.clear();
            any = true;
            out << describe(*results[static_cast<std::size_t>(printed)], options_.json) << "\n";
            ++printed;
        }
        if (any) out.flush();
        progress.update(done, any);
    };

    std::vector<std::thread> threads;
    // No more threads than matches: 8 jobs for 3 matches make 3. An empty batch gives 1 and so
    // takes the branch without threads.
    const int jobs = static_cast<int>(std::min<std::int64_t>(options_.jobs, std::max<std::int64_t>(1, total)));
    if (jobs == 1) {
        // On the calling thread: the worker's loop, printing after each match.
        std::string error;
        std::unique_ptr<GameInstance> game = make_game_(error);
        if (!game) {
            std::fprintf(stderr, "grabarena: %s\n", error.c_str());
            return 1;
        }
        MatchPlayer player(*game, options_.frame_time, options_.fresh_stores);
        // No lock is needed here, as there is no other thread.
        for (; next < total && !stopping(); ++next) {
            results[static_cast<std::size_t>(next)] = player.play(plan_match(options_, options_.first + next));
            ++done;
            print_ready();
        }
    } else {
        // Set before any thread starts, since a quick worker may count itself out while others are
        // still being created.
        workers_left = jobs;
        for (int j = 0; j < jobs; ++j) {
            threads.emplace_back([&] {
                work();
                // Counted down after work() returns by any path, including a game that could not
                // be made; otherwise the loop below would wait for ever.
                std::lock_guard<std::mutex> lock(mutex);
                --workers_left;
                finished_one.notify_all();
            });
        }
        std::unique_lock<std::mutex> lock(mutex);
        while (workers_left > 0) {
            // The timeout keeps the progress line moving during long matches. A wake-up without
            // news does no harm, because the loop tests the count itself.
            finished_one.wait_for(lock, std::chrono::milliseconds(250));
            print_ready();
        }
        // Needed when all workers finished before this thread first got the lock: the loop body
        // then never ran and nothing has been printed.
        print_ready();
        lock.unlock();
        for (std::thread& t : threads) t.join();
        // Read without the lock, as the threads have been joined. Lines already printed stay, but
        // there is no summary and no report.
        if (!failure.empty()) {
            progress.clear();
            std::fprintf(stderr, "grabarena: %s\n", failure.c_str());
            return 1;
        }
    }
    progress.clear();

    // What finished: every match taken was played to its end, so they are
    // the first `printed`.
    std::vector<MatchResult> played;
    played.reserve(static_cast<std::size_t>(printed));
    for (std::int64_t m = 0; m < printed; ++m) played.push_back(std::move(*results[static_cast<std::size_t>(m)]));

    std::int64_t won = 0, lost = 0, timeouts = 0, frames = 0, player_grabs = 0;
    double seconds = 0.0;
    for (const MatchResult& r : played) {
        won += r.outcome == MatchResult::Outcome::won;
        lost += r.outcome == MatchResult::Outcome::lost;
        timeouts += r.outcome == MatchResult::Outcome::timeout;
        frames += r.frames;
        seconds += r.seconds;
        player_grabs += r.grabs.empty() ? 0 : r.grabs[0];
    }
    const auto count = static_cast<std::int64_t>(played.size());
    // An empty batch divides by 1, so its average is 0 and not a division by zero.
    const double n = count > 0 ? static_cast<double>(count) : 1.0;
    if (options_.json) {
        JsonWriter w;
        w.begin_object().key("summary").begin_object();
        w.key("matches").value(count);
        w.key("won").value(won).key("lost").value(lost).key("timeout").value(timeouts);
        w.key("frames").value(frames).key("seconds").value(seconds);
        w.key("averagePlayerGrabs").value(static_cast<double>(player_grabs) / n);
        w.key("seed").value(static_cast<std::uint64_t>(options_.seed));
        w.end_object().end_object();
        out << w.str() << "\n";
    } else {
        out << "summary: " << count << " matches, " << won << " won, " << lost << " lost, " << timeouts << " timeout; "
            << frames << " frames, " << round_to(seconds, 10.0) << " s simulated; "
            << round_to(static_cast<double>(player_grabs) / n, 100.0) << " player grabs a match; seed " << options_.seed
            << "\n";
    }
    out.flush();

    // Judged by what was played, not by the flag: a stop that comes after the last match was taken
    // still counts as a full run.
    const bool stopped = count < total;
    if (options_.report_dir) {
        std::string error;
        // Drawing is tried only once the tables are written, and `error` comes from the step that
        // failed. A batch stopped early gets its report as well, and its 130 takes precedence over
        // the 1 for a failed report.
        if (!write_report_tables(*options_.report_dir, played, error) || !draw_report(*options_.report_dir, error)) {
            std::fprintf(stderr, "grabarena: %s\n", error.c_str());
            return stopped ? 130 : 1;
        }
    }
    return stopped ? 130 : 0;
}

}  // namespace ga
