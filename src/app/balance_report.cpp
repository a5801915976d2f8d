/*
 * Turns match results into two CSV tables and then runs an external script that draws from them.
 * One pass over the results writes a row per match and adds it to its group; the groups become the
 * summary once the first table is closed without error. The tables must be written before
 * draw_report is called on the same directory. Failures come back as false with a message.
 */
#include "app/balance_report.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <tuple>
#include <vector>

extern char** environ;

namespace ga {

namespace {

std::string fixed(double v, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// Per arena, kind, tool and strategy.
struct Group {
    std::int64_t matches = 0;
    std::int64_t wins = 0;
    std::int64_t timeouts = 0;
    double player_grabs = 0.0;
    double seconds = 0.0;
};

// Stream errors stick, so one test after closing covers a failed open, any failed write and the
// last flush.
bool finish(std::ofstream& f, const std::filesystem::path& path, std::string& error) {
    f.close();
    if (f) return true;
    error = "cannot write " + path.string();
    return false;
}

}  // namespace

// For 8 wins in 10 at the default z, the centre is about 0.717 and the half width 0.227, giving
// 0.490 to 0.943. The centre is pulled from 0.8 towards one half, more strongly the fewer the
// trials.
Interval wilson_interval(std::int64_t successes, std::int64_t trials, double z) {
    if (trials <= 0) return {};
    const double n = static_cast<double>(trials);
    const double p = static_cast<double>(successes) / n;
    const double z2 = z * z;
    const double denominator = 1.0 + z2 / n;
    const double centre = (p + z2 / (2.0 * n)) / denominator;
    const double half = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
    // With 0 successes centre and half are equal in exact arithmetic, so rounding could push the
    // low end just under 0; the same holds at 1 when every trial succeeds.
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

bool write_report_tables(const std::filesystem::path& dir, std::span<const MatchResult> results, std::string& error) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A directory that already exists is no error here.
    if (ec) {
        error = "cannot make the report directory " + dir.string() + ": " + ec.message();
        return false;
    }

    const std::filesystem::path matches_path = dir / "matches.csv";
    std::ofstream matches(matches_path, std::ios::binary | std::ios::trunc);
    matches << "match,seed,arena,kind,tool,strategy,result,player_grabs,bot1_grabs,bot2_grabs,bot3_grabs,bot4_grabs,"
               "bot5_grabs,seconds,frames,timeout\n";
    // The map's key order also sets the order of the summary rows: arena, kind, tool, then
    // strategy as declared in its enum.
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t, Strategy>, Group> groups;
    for (const MatchResult& r : results) {
        matches << r.number << ',' << r.seed << ',' << r.arena << ',' << r.kind << ',' << r.tool << ','
                << strategy_name(r.strategy) << ',' << outcome_name(r.outcome) << ','
                << (r.grabs.empty() ? 0 : r.grabs[0]);
        // The comma is written even for a bot the match did not have, so the columns stay aligned.
        // An empty cell means no such bot, while 0 means a bot without grabs.
        for (std::size_t s = 1; s <= 5; ++s) {
            matches << ',';
            if (s < r.grabs.size()) matches << r.grabs[s];
        }
        const bool timeout = r.outcome == MatchResult::Outcome::timeout;
        matches << ',' << fixed(r.seconds, 3) << ',' << r.frames << ',' << (timeout ? 1 : 0) << '\n';

        Group& g = groups[{r.arena, r.kind, r.tool, r.strategy}];
        ++g.matches;
        g.wins += r.outcome == MatchResult::Outcome::won;
        g.timeouts += timeout;
        g.player_grabs += r.grabs.empty() ? 0 : r.grabs[0];
        g.seconds += r.seconds;
    }
    if (!finish(matches, matches_path, error)) return false;

    const std::filesystem::path summary_path = dir / "summary.csv";
    std::ofstream summary(summary_path, std::ios::binary | std::ios::trunc);
    summary << "arena,kind,tool,strategy,matches,wins,win_rate,win_rate_low,win_rate_high,mean_player_grabs,"
               "mean_seconds,timeouts\n";
    for (const auto& [key, g] : groups) {
        const auto& [arena, kind, tool, strategy] = key;
        // At least 1, because a group is created only when a match is counted into it; the
        // divisions below depend on that.
        const double n = static_cast<double>(g.matches);
        const Interval i = wilson_interval(g.wins, g.matches);
        summary << arena << ',' << kind << ',' << tool << ',' << strategy_name(strategy) << ',' << g.matches << ','
                << g.wins << ',' << fixed(static_cast<double>(g.wins) / n, 4) << ',' << fixed(i.low, 4) << ','
                << fixed(i.high, 4) << ',' << fixed(g.player_grabs / n, 3) << ',' << fixed(g.seconds / n, 2) << ','
                << g.timeouts << '\n';
    }
    return finish(summary, summary_path, error);
}

// The path is not checked here; if the script is missing, Python's exit status makes draw_report
// fail.
std::filesystem::path report_script() { return std::filesystem::path(GA_SOURCE_DIR) / "tools" / "balance_report.py"; }

bool draw_report(const std::filesystem::path& dir, std::string& error) {
    const std::string python = kReportPython;
    const std::string script = report_script().string();
    const std::string where = dir.string();
    // posix_spawn wants pointers to non-const char and a null at the end. The three strings must
    // outlive the call. No shell is involved, so spaces in a path need no quoting.
    std::vector<char*> argv{const_cast<char*>(python.c_str()), const_cast<char*>(script.c_str()),
                            const_cast<char*>(where.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself instead of setting errno. It does not search
    // PATH, and the child gets this process's environment.
    if (const int err = posix_spawn(&pid, python.c_str(), nullptr, nullptr, argv.data(), environ); err != 0) {
        error = "cannot run " + python + " for the report's charts: " + std::strerror(err);
        return false;
    }
    int status = 0;
    // A signal may interrupt the wait before the child ends, so EINTR means wait again; other
    // errors give up.
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            error = "lost the report's chart drawer: " + std::string(std::strerror(errno));
            return false;
        }
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return true;
    // The exit code is meaningful only after a normal exit and the signal number only after a
    // kill, hence the choice between them.
    error = "the report's charts were not drawn (" + script + " " +
            (WIFEXITED(status) ? "exited with " + std::to_string(WEXITSTATUS(status))
                               : "was stopped by signal " + std::to_string(WTERMSIG(status))) +
            ")";
    return false;
}

}  // namespace ga
