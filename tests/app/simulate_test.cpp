// `simulate` as a balance lab: the same lines whatever the number of worker
// threads, any match replayed alone equal to its line in the batch, an early
// stop that keeps what finished, the report's tables and charts, and the
// progress line only on a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/balance_report.hpp"
#include "app/command_line.hpp"
#include "app/game_instance.hpp"
#include "app/progress_line.hpp"
#include "app/simulation.hpp"
#include "run_game.hpp"

namespace ga {
namespace {

using app_test::lines_of;
using app_test::run_game;
using app_test::ScratchDir;

// Simulation is handed a way to make games, not a finished one. Each call creates its own
// GameInstance, and a failure is reported through the caller's error text.
GameMaker memory_games() {
    return [](std::string& error) {
        GameOptions options;
        options.memory_store = true;
        return GameInstance::create(options, error);
    };
}

// Two arenas, two kinds, a tool and two strategies that play differently:
// every match sees a different combination from the one before it.
SimulationOptions mixed_batch() {
    // Two arenas, two kinds, one tool and two strategies make 2 x 2 x 1 x 2 = 8 combinations, so
    // the 8 matches play each of them once.
    SimulationOptions o;
    o.matches = 8;
    o.seed = 9;
    o.arenas = {0, 11};
    o.kinds = {0, 3};
    o.tools = {7};
    o.strategies = {Strategy::chase, Strategy::wander};
    return o;
}

std::string simulate(SimulationOptions o, int* exit_code = nullptr) {
    std::ostringstream out;
    const int code = Simulation(memory_games(), std::move(o)).run(out);
    if (exit_code) *exit_code = code;
    return out.str();
}

// The reference batch is played once for the whole suite, since the tests only read it. It is
// built in SetUpTestSuite and deleted in TearDownTestSuite, so one_thread() is valid just between
// those two.
class Batch : public ::testing::Test {
protected:
    static void SetUpTestSuite() { one_thread_ = new std::string(simulate(mixed_batch())); }
    static void TearDownTestSuite() {
        delete one_thread_;
        one_thread_ = nullptr;
    }
    static const std::string& one_thread() { return *one_thread_; }

private:
    static inline std::string* one_thread_ = nullptr;
};

TEST_F(Batch, PrintsTheSameLinesForAnyNumberOfWorkers) {
    const std::vector<std::string> lines = lines_of(one_thread());
    // Eight match lines and the summary.
    ASSERT_EQ(lines.size(), 9u) << one_thread();
    EXPECT_NE(one_thread().find("match 8: "), std::string::npos);
    // Three workers cannot share eight matches evenly, and eight workers can have them all under
    // way at once. In both cases matches may finish out of order, yet the text has to come out the
    // same to the last character.
    for (int jobs : {3, 8}) {
        SimulationOptions o = mixed_batch();
        o.jobs = jobs;
        EXPECT_EQ(simulate(o), one_thread()) << jobs << " workers";
    }
}

TEST_F(Batch, EveryMatchReplaysAloneAsItPlayedInTheBatch) {
    const std::vector<std::string> lines = lines_of(one_thread());
    for (std::int64_t k = 1; k <= 8; ++k) {
        SimulationOptions o = mixed_batch();
        o.first = k;
        o.matches = 1;
        EXPECT_EQ(lines_of(simulate(o)).at(0), lines.at(static_cast<std::size_t>(k - 1))) << "match " << k;
    }
}

// The arena changes fastest, then the kind, then the strategy, and 2 x 3 x 2 = 12 matches make a
// full cycle. Match 6 has index 5: arena 5 % 2 = 1 gives 9, kind 5 / 2 = 2 gives 5, strategy 5 / 6
// = 0 gives idle. Match 7 has index 6, which brings arena and kind back to their first entries and
// moves on to wander. Match 13 starts over.
TEST(MatchPlan, CyclesThroughEveryCombinationArenaFirstAndSeedsEachMatchApart) {
    SimulationOptions o;
    o.arenas = {4, 9};
    o.kinds = {1, 2, 5};
    o.strategies = {Strategy::idle, Strategy::wander};
    struct Expect {
        std::int64_t number;
        std::int32_t arena, kind;
        Strategy strategy;
    };
    const Expect rows[] = {{1, 4, 1, Strategy::idle}, {2, 9, 1, Strategy::idle},   {3, 4, 2, Strategy::idle},
                           {6, 9, 5, Strategy::idle}, {7, 4, 1, Strategy::wander}, {12, 9, 5, Strategy::wander},
                           {13, 4, 1, Strategy::idle}};
    for (const Expect& e : rows) {
        const MatchPlan s = plan_match(o, e.number);
        EXPECT_EQ(s.arena, e.arena) << e.number;
        EXPECT_EQ(s.kind, e.kind) << e.number;
        EXPECT_FALSE(s.tool) << "no tool list: the store's selection";
        EXPECT_EQ(s.strategy, e.strategy) << e.number;
    }
    // Without lists: the arenas in turn, the store's kind.
    const MatchPlan plain = plan_match(SimulationOptions{}, 23);
    // Match 23 has index 22, and with 20 arenas in turn 22 % 20 = 2.
    EXPECT_EQ(plain.arena, 2);
    EXPECT_FALSE(plain.kind);
    // Neighbouring matches and neighbouring batch seeds get unrelated seeds.
    EXPECT_NE(match_seed(1, 1), match_seed(1, 2));
    // Adding the batch seed and the match number would give 3 both times; this line rules out such
    // a formula, under which neighbouring batches would replay each other's matches.
    EXPECT_NE(match_seed(1, 2), match_seed(2, 1));
    SimulationOptions seeded;
    seeded.seed = 1;
    EXPECT_EQ(plan_match(seeded, 2).seed, match_seed(1, 2));
}

// Sets the stop flag once `after` lines have gone out, as Ctrl-C would.
class StopAfterLines : public std::stringbuf {
public:
    // The buffer keeps a reference to the caller's flag, so the flag has to outlive it.
    StopAfterLines(std::atomic<bool>& stop, int after) : stop_(stop), left_(after) {}

protected:
    // A stream buffer gets strings through xsputn, and single characters through overflow when it
    // has no room left, so both look for newlines. The one that brings left_ to 0 raises the flag;
    // later ones take it below zero and do nothing. The base class then stores the text as usual,
    // which lets the test read it back.
    int_type overflow(int_type c) override {
        if (c == '\n' && --left_ == 0) stop_ = true;
        return std::stringbuf::overflow(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        for (std::streamsize i = 0; i < n; ++i)
            if (s[i] == '\n' && --left_ == 0) stop_ = true;
        return std::stringbuf::xsputn(s, n);
    }

private:
    std::atomic<bool>& stop_;
    int left_;
};

// The flag goes up while other workers are still in the middle of a match, so the number of
// finished matches differs from run to run. The test therefore takes it from the output and checks
// that the match lines, the summary and the CSV file agree on it.
TEST(SimulateStop, EndsAtTheMatchEndKeepsEveryFinishedMatchAndExits130) {
    ScratchDir dir;
    std::atomic<bool> stop{false};
    StopAfterLines buffer(stop, 2);
    std::ostream out(&buffer);
    SimulationOptions o;
    o.matches = 60;
    o.seed = 4;
    o.jobs = 3;
    o.stop = &stop;
    o.report_dir = dir.path();
    const int code = Simulation(memory_games(), o).run(out);
    // 130 is 128 + 2, the code a shell reports for a program ended by SIGINT.
    EXPECT_EQ(code, 130);
    const std::vector<std::string> lines = lines_of(buffer.str());
    // The two matches that raise the flag and the summary are the least that can be printed.
    ASSERT_GE(lines.size(), 3u) << buffer.str();
    const std::size_t played = lines.size() - 1;
    EXPECT_LT(played, 60u) << "the stop came after two matches";
    // The numbers have to run from 1 without a gap, so a match finished ahead of an earlier one
    // must not be printed before it. rfind with position 0 can match at the very start only, which
    // makes it a test for a prefix.
    for (std::size_t m = 0; m < played; ++m)
        EXPECT_EQ(lines[m].rfind("match " + std::to_string(m + 1) + ": ", 0), 0u) << lines[m];
    EXPECT_EQ(lines.back().rfind("summary: " + std::to_string(played) + " matches,", 0), 0u) << lines.back();
    std::ifstream csv(dir / "matches.csv");
    std::string row;
    std::size_t rows = 0;
    while (std::getline(csv, row)) ++rows;
    EXPECT_EQ(rows, played + 1) << "a header and a row a finished match";
}

TEST(WilsonInterval, MatchesPublishedValues) {
    // Newcombe (1998), Table I, the score method without continuity correction.
    struct Case {
        std::int64_t wins, n;
        double low, high;
    };
    // The interval is for 95 percent, with z = 1.96 and z² = 3.84. For 0 wins in 20 the upper end
    // is z² / (n + z²) = 3.84 / 23.84 = 0.1611; for 29 in 29 the lower end is n / (n + z²) = 29 /
    // 32.84 = 0.8830. These two rows also hold the ends at 0 and 1.
    const Case cases[] = {{81, 263, 0.2553, 0.3662},
                          {15, 148, 0.0624, 0.1605},
                          {0, 20, 0.0, 0.1611},
                          {1, 29, 0.0061, 0.1718},
                          {29, 29, 0.8830, 1.0}};
    for (const Case& c : cases) {
        const Interval i = wilson_interval(c.wins, c.n);
        // The expected values have four decimals, so half a unit of the last one is the closest
        // they can be checked.
        EXPECT_NEAR(i.low, c.low, 5e-5) << c.wins << "/" << c.n;
        EXPECT_NEAR(i.high, c.high, 5e-5) << c.wins << "/" << c.n;
    }
    // With no matches there is nothing to divide by, and the answer is the whole range from 0 to
    // 1.
    const Interval none = wilson_interval(0, 0);
    EXPECT_EQ(none.low, 0.0);
    EXPECT_EQ(none.high, 1.0);
}

// A file that cannot be opened reads as empty text, so a missing report file fails in the checks
// on its lines or its title.
std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The text of a PNG's tEXt chunk `keyword`, checking the file's structure on
// the way (signature, IHDR first, chunk lengths within the file, IEND last);
// empty when the file is no PNG or has no such chunk.
std::string png_text(const std::string& png, const std::string& keyword) {
    static const std::string kSignature = "\x89PNG\r\n\x1a\n";
    if (png.compare(0, kSignature.size(), kSignature) != 0) return {};
    std::size_t at = kSignature.size();
    std::string found;
    bool first = true;
    std::string type;
    // A chunk takes at least 12 bytes: four each for the length, the type and the checksum. The
    // data lies between the type and the checksum, and the checksum is stepped over without being
    // compared.
    while (at + 12 <= png.size()) {
        // Without the cast to unsigned char, a byte above 0x7F would be negative where char is
        // signed and would fill the upper bits with ones. The four bytes come highest first, so 00
        // 00 00 0D is 13.
        const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(png[i])); };
        const std::uint32_t length = byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
        type = png.substr(at + 4, 4);
        if (first && type != "IHDR") return {};
        first = false;
        if (at + 12 + length > png.size()) return {};
        const std::string data = png.substr(at + 8, length);
        // A tEXt chunk holds the keyword, a zero byte and the text. Comparing the zero byte as
        // well keeps "Title" from matching a longer keyword that starts the same way.
        if (type == "tEXt" && data.compare(0, keyword.size() + 1, keyword + '\0') == 0)
            found = data.substr(keyword.size() + 1);
        at += 12 + length;
        if (type == "IEND") break;
    }
    // The text counts only if the walk ended on IEND and exactly at the end of the file, so a
    // cut-off file or one with bytes after IEND gives an empty result.
    return type == "IEND" && at == png.size() ? found : std::string{};
}

TEST(SimulateReport, WritesTablesChartsAndReportForASmallRun) {
    ScratchDir dir;
    const auto run = run_game({"simulate", "--matches", "6", "--seed", "2", "--arena", "0,5", "--kind", "1",
                               "--autopilot", "chase,idle", "--jobs", "2", "--report", dir.path().string()},
                              {}, std::chrono::seconds(120));
    ASSERT_EQ(run.exit_code, 0) << run.err;

    const std::vector<std::string> matches = lines_of(contents(dir / "matches.csv"));
    ASSERT_EQ(matches.size(), 7u);
    EXPECT_EQ(matches[0],
              "match,seed,arena,kind,tool,strategy,result,player_grabs,bot1_grabs,bot2_grabs,bot3_grabs,bot4_grabs,"
              "bot5_grabs,seconds,frames,timeout");
    EXPECT_EQ(matches[3].rfind("3,", 0), 0u);
    // Match 3 has index 2: the arena is back at 0 and the strategy has moved on to idle. Kind 1
    // was asked for, and tool 0 is the store's selection, as no --tool was given.
    EXPECT_NE(matches[3].find(",0,1,0,idle,"), std::string::npos) << matches[3];

    // Arenas 0 and 5 with chase, then with idle: four groups.
    const std::vector<std::string> summary = lines_of(contents(dir / "summary.csv"));
    ASSERT_EQ(summary.size(), 5u) << contents(dir / "summary.csv");
    // Six matches over four combinations play the first two twice. Arena 0 with chase is matches 1
    // and 5, so its count is 2; arena 0 with idle is match 3 alone.
    EXPECT_EQ(summary[1].rfind("0,1,0,chase,2,", 0), 0u) << summary[1];
    EXPECT_EQ(summary[2].rfind("0,1,0,idle,1,", 0), 0u) << summary[2];

    const struct {
        const char* file;
        const char* title;
    } charts[] = {{"win_rate_by_arena.png", "Win rate by arena"},
                  {"win_rate_heatmap.png", "Win rate by arena and kind"},
                  {"match_lengths.png", "Match length"}};
    const std::string report = contents(dir / "report.md");
    // Each chart carries its title inside the PNG, so the title can be checked without looking at
    // pixels, and the report has to link to the file by its bare name.
    for (const auto& c : charts) {
        EXPECT_EQ(png_text(contents(dir / c.file), "Title"), c.title) << c.file;
        EXPECT_NE(report.find(std::string("](") + c.file + ")"), std::string::npos) << c.file;
    }
    EXPECT_NE(report.find("Outside the fair band"), std::string::npos) << report;
}

TEST(SimulateReport, ADirectoryThatCannotBeMadeIsOneLineAndExitOne) {
    ScratchDir dir;
    // A path below an ordinary file can never become a directory, not even for a user whom
    // permissions do not stop.
    std::ofstream(dir / "file") << "x";
    const auto run =
        run_game({"simulate", "--matches", "1", "--seed", "1", "--report", (dir / "file" / "out").string()});
    EXPECT_EQ(run.exit_code, 1);
    const std::vector<std::string> err = lines_of(run.err);
    ASSERT_EQ(err.size(), 1u) << run.err;
    EXPECT_EQ(err[0].rfind("grabarena: cannot make the report directory ", 0), 0u) << err[0];
}

// Standard error of `grabarena simulate` as a pipe or as a terminal.
std::string stderr_of_simulate(bool terminal) {
    int read_end = -1, write_end = -1;
    if (terminal) {
        // The child gets the terminal side as its standard error and the parent reads from the
        // controlling side, so the program sees a real terminal there.
        if (openpty(&read_end, &write_end, nullptr, nullptr, nullptr) != 0) return "openpty failed";
    } else {
        int fds[2];
        if (pipe(fds) != 0) return "pipe failed";
        read_end = fds[0];
        write_end = fds[1];
    }
    const pid_t pid = fork();
    if (pid == 0) {
        // The match lines go to standard output and are dropped here, so they cannot mix with the
        // text under test.
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(write_end, STDERR_FILENO);
        close(read_end);
        execl(GA_GRABARENA, GA_GRABARENA, "simulate", "--matches", "3", "--seed", "1", "--jobs", "1",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // The parent has to give up its own copy of the write end. While any copy is open, the read
    // loop below would not see the end of the pipe and would hang.
    close(write_end);
    std::string text;
    char buf[4096];
    // Reading comes before waitpid: a child whose output filled the pipe would block, and a parent
    // already waiting for it would never empty the pipe.
    for (;;) {
        const ssize_t n = read(read_end, buf, sizeof buf);
        if (n <= 0) break;  // end of the pipe; EIO once the terminal's last writer is gone
        text.append(buf, static_cast<std::size_t>(n));
    }
    close(read_end);
    int status = 0;
    waitpid(pid, &status, 0);
    return text;
}

TEST(SimulateProgress, DrawsOnATerminalOnly) {
    EXPECT_EQ(stderr_of_simulate(false), "");
    const std::string terminal = stderr_of_simulate(true);
    // The count starts with a carriage return because the line is drawn over itself, not printed
    // anew for each match.
    EXPECT_NE(terminal.find("\r3 of 3 matches"), std::string::npos) << terminal;
    // Wiped at the end, so the shell's prompt starts on a clean line.
    EXPECT_EQ(terminal.substr(terminal.size() - 4), "\r\x1b[K") << terminal;
}

// --- the command line ------------------------------------------------------

struct ListCase {
    std::vector<std::string> args;
    bool valid;
};

class SimulateOptions : public ::testing::TestWithParam<ListCase> {};

// Only the parser runs, so a bad list is refused before a game is made. The reason has to fit on
// one line.
TEST_P(SimulateOptions, AreCheckedBeforeAnyMatch) {
    std::vector<std::string> args = {"simulate"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    std::string error;
    EXPECT_EQ(parse_command_line(args, error).has_value(), GetParam().valid) << error;
    if (!GetParam().valid) {
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

// Numbers start at 0, so arena 20 and tool 12 are the first ones out of range. A repeated entry,
// an empty list and an empty entry after a comma are refused, not skipped. A data directory goes
// with one job but not with two.
INSTANTIATE_TEST_SUITE_P(
    Lists, SimulateOptions,
    ::testing::Values(ListCase{{"--arena", "all"}, true}, ListCase{{"--arena", "0,3,19"}, true},
                      ListCase{{"--arena", "3,3"}, false}, ListCase{{"--arena", "20"}, false},
                      ListCase{{"--arena", "1,"}, false}, ListCase{{"--arena", ""}, false},
                      ListCase{{"--kind", "all"}, true}, ListCase{{"--tool", "11"}, true},
                      ListCase{{"--tool", "12"}, false}, ListCase{{"--autopilot", "chase,idle"}, true},
                      ListCase{{"--autopilot", "all"}, true}, ListCase{{"--autopilot", "run"}, false},
                      ListCase{{"--autopilot", "idle,idle"}, false}, ListCase{{"--jobs", "0"}, false},
                      ListCase{{"--jobs", "8"}, true}, ListCase{{"--first", "0"}, false},
                      ListCase{{"--first", "5"}, true}, ListCase{{"--data-dir", "/tmp/x", "--jobs", "2"}, false},
                      ListCase{{"--data-dir", "/tmp/x", "--jobs", "1"}, true}, ListCase{{"--report", ""}, false}));

// The order is kept as typed, 7 before 2, because the lists are walked in order when matches are
// planned: sorting them would give the same match number another combination.
TEST(SimulateOptions, ListsTakeAllAndKeepTheOrderGiven) {
    std::string error;
    const auto cl =
        parse_command_line({"simulate", "--arena", "all", "--kind", "7,2", "--autopilot", "wander,chase"}, error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->arenas.size(), 20u);
    EXPECT_EQ(cl->kinds, (std::vector<std::int32_t>{7, 2}));
    EXPECT_EQ(cl->autopilots, (std::vector<std::string>{"wander", "chase"}));
}

}  // namespace
}  // namespace ga
