#include "app/simulation.hpp"

#include <ostream>
#include <sstream>

#include "app/autopilot.hpp"
#include "app/game_instance.hpp"
#include "engine/core/json_writer.hpp"
#include "engine/core/scene_impl.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/progress/int_array_store.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/prefs.hpp"

namespace ga {

namespace {
const char* outcome_name(MatchResult::Outcome o) {
    switch (o) {
        case MatchResult::Outcome::won: return "won";
        case MatchResult::Outcome::lost: return "lost";
        case MatchResult::Outcome::timeout: return "timeout";
    }
    return "?";
}
}  // namespace

MatchResult Simulation::play_match(std::int64_t number) {
    Prefs& prefs = game_.prefs();
    if (!started_) {
        game_.start(SceneManager::kMenuScene, options_.frame_time);
        started_ = true;
    }
    MatchResult r;
    r.arena = options_.arena ? *options_.arena : static_cast<std::int32_t>((number - 1) % 20);
    prefs.set_int(keys::kArenaSelected, r.arena);
    if (options_.kind) {
        prefs.set_int(keys::kPlayerSelected, *options_.kind);
        std::vector<std::int32_t> owned = read_int_array(prefs, game_.log(), keys::kActivePrefabPlayers);
        if (owned.size() < 20) owned.resize(20, 0);
        owned[static_cast<std::size_t>(*options_.kind)] = 1;
        write_int_array(prefs, keys::kActivePrefabPlayers, owned);
    }
    r.kind = prefs.get_int(keys::kPlayerSelected);

    game_.engine().load(SceneManager::kMatchScene);
    HeldTouch finger;
    FrameInput input;
    input.dt = options_.frame_time;
    const auto limit = static_cast<std::int64_t>(kMatchTimeLimit / static_cast<double>(options_.frame_time));
    for (;;) {
        Scene* scene = game_.active_scene();
        if (scene && scene->build_index() == 1) {
            Autopilot::steer(*scene, game_.engine().screen_size(), finger);
        } else {
            finger.release();
        }
        input.touches = finger.next_frame();
        game_.step(input);
        ++r.frames;
        scene = game_.active_scene();
        if (!scene || scene->build_index() != 1) continue;  // the switch happens in the first frame
        const auto* director = scene->find_component<InstantiatePlayer>();
        if (director && director->_statsWindow && director->_statsWindow->active_self()) {
            r.outcome = director->_lastPlayerStanding ? MatchResult::Outcome::won : MatchResult::Outcome::lost;
            break;
        }
        if (r.frames >= limit) {
            r.outcome = MatchResult::Outcome::timeout;
            break;
        }
    }
    r.seconds = static_cast<double>(r.frames) * static_cast<double>(options_.frame_time);
    if (const auto* tally = game_.active_scene()->find_component<Win_Lose_Text>())
        r.grabs = tally->coinsTotalPlayers.is_set() ? tally->coinsTotalPlayers.vec() : std::vector<std::int32_t>{};
    return r;
}

std::string describe(const MatchResult& r, std::int64_t number, bool json) {
    if (json) {
        JsonWriter w;
        w.begin_object();
        w.key("match").value(static_cast<std::int64_t>(number));
        w.key("result").value(outcome_name(r.outcome));
        w.key("arena").value(r.arena);
        w.key("kind").value(r.kind);
        w.key("playerGrabs").value(r.grabs.empty() ? 0 : r.grabs[0]);
        w.key("botGrabs").begin_array();
        for (std::size_t i = 1; i < r.grabs.size(); ++i) w.value(r.grabs[i]);
        w.end_array();
        w.key("seconds").value(r.seconds);
        w.key("frames").value(static_cast<std::int64_t>(r.frames));
        w.end_object();
        return w.str();
    }
    std::ostringstream s;
    s << "match " << number << ": " << outcome_name(r.outcome) << ", arena " << r.arena << ", kind " << r.kind
      << ", player grabs " << (r.grabs.empty() ? 0 : r.grabs[0]) << ", bot grabs [";
    for (std::size_t i = 1; i < r.grabs.size(); ++i) s << (i > 1 ? " " : "") << r.grabs[i];
    s << "], " << format_double(static_cast<double>(static_cast<std::int64_t>(r.seconds * 100.0 + 0.5)) / 100.0)
      << " s, " << r.frames << " frames";
    return s.str();
}

int Simulation::run(std::ostream& out) {
    std::int64_t won = 0, lost = 0, timeouts = 0, frames = 0, player_grabs = 0;
    double seconds = 0.0;
    for (std::int64_t m = 1; m <= options_.matches; ++m) {
        const MatchResult r = play_match(m);
        out << describe(r, m, options_.json) << "\n";
        won += r.outcome == MatchResult::Outcome::won;
        lost += r.outcome == MatchResult::Outcome::lost;
        timeouts += r.outcome == MatchResult::Outcome::timeout;
        frames += r.frames;
        seconds += r.seconds;
        player_grabs += r.grabs.empty() ? 0 : r.grabs[0];
    }
    const double n = options_.matches > 0 ? static_cast<double>(options_.matches) : 1.0;
    if (options_.json) {
        JsonWriter w;
        w.begin_object().key("summary").begin_object();
        w.key("matches").value(static_cast<std::int64_t>(options_.matches));
        w.key("won").value(won).key("lost").value(lost).key("timeout").value(timeouts);
        w.key("frames").value(frames).key("seconds").value(seconds);
        w.key("averagePlayerGrabs").value(static_cast<double>(player_grabs) / n);
        w.end_object().end_object();
        out << w.str() << "\n";
    } else {
        out << "summary: " << options_.matches << " matches, " << won << " won, " << lost << " lost, " << timeouts
            << " timeout; " << frames << " frames, " << format_double(static_cast<double>(static_cast<std::int64_t>(seconds * 10.0 + 0.5)) / 10.0)
            << " s simulated; " << format_double(static_cast<double>(static_cast<std::int64_t>(static_cast<double>(player_grabs) / n * 100.0 + 0.5)) / 100.0)
            << " player grabs a match\n";
    }
    return 0;
}

}  // namespace ga
