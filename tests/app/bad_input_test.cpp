// Bad input from every side the game takes it, as the real program meets it:
// a damaged or foreign store, broken game data or ad settings, no display,
// font or sound device, odd stored values, odd frame times. Each row gives
// the input, the one error line it should cause (or none, where the game has
// nothing to say), how the run ends and what is stored afterwards. In every
// row the run ends by itself (a window: when the player closes it) and
// nothing earned is lost.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/command_line.hpp"
#include "engine/prefs_file/file_prefs_store.hpp"
#include "game/progress/int_array_store.hpp"
#include "platform/log.hpp"
#include "run_game.hpp"

namespace ga::app_test {
namespace {

namespace fs = std::filesystem;

// A player who has played before: past the first run, with a balance and
// the three starting characters.
const std::string kReturningPlayer = R"({"prefs": {"EnableGame": 1, "CoinsTotal": 250, "ActivePlayerName": "Ann", )"
                                     R"("ActivePrefabPlayers": [1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}})";

// The menu, then a little of a match, then the keys the rows look at.
const std::string kPlay = R"({"load": "01 StartMenu"}
{"frames": 3}
{"load": "10 Play"}
{"frames": 30}
{"load": "01 StartMenu"}
{"frames": 3}
{"print_prefs": ["CoinsTotal", "ActivePlayerName", "PlayerSelected", "ArenaSelected", "GrabberSelected", "EnableSound", "EnableAds", "EnableNewImage", "PlayInterstitial", "EnableGame"]}
)";

struct Files {
    fs::path data;    // the data directory
    fs::path assets;  // a copy of the game's assets
    fs::path scenario;
};

std::string file_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// A store saved by the game itself, holding the returning player's values
// and `extra` texts.
void save_store(const fs::path& dir, const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    NullLog log;
    FilePrefsStore store(dir, log);
    store.set_int("EnableGame", 1);
    store.set_int("CoinsTotal", 250);
    store.set_string("ActivePlayerName", "Ann");
    write_int_array(store, "ActivePrefabPlayers",
                    std::vector<std::int32_t>{1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    for (const auto& [key, text] : extra) store.set_string(key, text);
    store.flush();
}

struct BadInput {
    std::string name;
    std::function<void(const Files&)> prepare;  // spoils something before the run
    std::function<std::vector<std::string>(const Files&)> args;
    std::string line;  // a part of the one error line expected; empty: no line at all
    int exit_code;
    std::function<void(const Files&, const GameRun&)> check;  // the state afterwards
    std::vector<std::string> env = {};                        // over the table's own environment
    // Played in a window on a private display, which the player closes
    // after a few seconds.
    bool display = false;
};

std::vector<std::string> script(const Files& f) {
    return {"script", f.scenario.string(), "--data-dir", f.data.string(), "--assets", f.assets.string(), "--seed", "1"};
}

// A script that first stores `prefs` (JSON members) over the returning player's values.
std::function<void(const Files&)> storing(const std::string& prefs) {
    return [prefs](const Files& f) {
        write_file(f.scenario, kReturningPlayer + "\n" + R"({"prefs": {)" + prefs + "}}\n" + kPlay);
    };
}

// The same, straight into a match: what the match itself makes of the
// values (the menu would correct some first).
const std::string kMatchOnly = R"({"load": "10 Play"}
{"frames": 30}
{"print_prefs": ["CoinsTotal", "PlayerSelected", "ArenaSelected", "GrabberSelected"]}
)";
std::function<void(const Files&)> storing_for_a_match(const std::string& prefs) {
    return [prefs](const Files& f) {
        write_file(f.scenario, kReturningPlayer + "\n" + R"({"prefs": {)" + prefs + "}}\n" + kMatchOnly);
    };
}

void expect_prints(const GameRun& run, const std::string& part) {
    EXPECT_NE(run.out.find(part), std::string::npos) << "expected " << part << " in\n" << run.out;
}

// The balance came through: nothing earned was lost.
void kept_the_balance(const Files&, const GameRun& run) { expect_prints(run, R"("CoinsTotal":250)"); }

// A run that could not start left the store as it was.
std::function<void(const Files&, const GameRun&)> untouched(std::shared_ptr<std::string> before) {
    return [before](const Files& f, const GameRun&) {
        EXPECT_EQ(file_bytes(f.data / "prefs.dat"), *before) << "the store changed";
    };
}

std::vector<BadInput> rows() {
    std::vector<BadInput> r;
    const auto store_before = std::make_shared<std::string>();
    const auto keep_store = [store_before](const Files& f) {
        save_store(f.data);
        *store_before = file_bytes(f.data / "prefs.dat");
    };

    r.push_back({"DamagedStore",
                 [](const Files& f) {
                     fs::create_directories(f.data);
                     write_file(f.data / "prefs.dat", "GAPREFS\x1a but then something else entirely");
                     write_file(f.scenario, kPlay);
                 },
                 script, "is damaged", 0,
                 [](const Files& f, const GameRun& run) {
                     expect_prints(run, R"("EnableGame":1)");  // started over from the first-run defaults
                     int aside = 0;
                     for (const auto& e : fs::directory_iterator(f.data))
                         aside += e.path().filename().string().rfind("prefs.dat.damaged-", 0) == 0;
                     EXPECT_EQ(aside, 1) << "the damaged file is kept beside the new store";
                 }});
    r.push_back({"BrokenSceneFile",
                 [keep_store](const Files& f) {
                     keep_store(f);
                     write_file(f.assets / "scenes" / "play.json",
                                R"({"name": "10 Play", "buildIndex": 1, "objects": [)");
                     write_file(f.scenario, kPlay);
                 },
                 script, "play.json: bad JSON", 1, untouched(store_before)});
    r.push_back({"MissingTemplate",
                 [keep_store](const Files& f) {
                     keep_store(f);
                     fs::remove(f.assets / "templates" / "arenas" / "Arena07.json");
                     write_file(f.scenario, kPlay);
                 },
                 script, "no template named \"Arena07\"", 1, untouched(store_before)});
    const auto in_a_window = [](const Files& f) {
        return std::vector<std::string>{"--data-dir", f.data.string(), "--assets", f.assets.string()};
    };
    r.push_back({"NoDisplay", keep_store, in_a_window, "display", 1, untouched(store_before)});
    r.push_back({"MissingFont",
                 keep_store,
                 in_a_window,
                 "the font /nonexistent/DejaVuSans.ttf is missing",
                 1,
                 untouched(store_before),
                 {"GRABARENA_FONT=/nonexistent/DejaVuSans.ttf"}});
    // No backend that OpenAL knows: no device opens.
    r.push_back({"NoAudioDevice",
                 keep_store,
                 in_a_window,
                 "audio: no output device",
                 0,
                 [](const Files& f, const GameRun&) {
                     NullLog log;
                     FilePrefsStore store(f.data, log);
                     EXPECT_EQ(store.get_int("CoinsTotal"), 250) << "the balance came through";
                 },
                 // Under AddressSanitizer the window's libraries (D-Bus, the GL driver
                 // unloaded at exit) leave allocations behind that are not the game's.
                 {"ALSOFT_DRIVERS=none-at-all", "ASAN_OPTIONS=detect_leaks=0"},
                 true});

    // The ad service's settings: without them every ad fails to load, and
    // the game plays on without ads.
    const auto ads_settings = [](std::optional<std::string> text) {
        return [text](const Files& f) {
            if (text) {
                write_file(f.assets / "ads.json", *text);
            } else {
                fs::remove(f.assets / "ads.json");
            }
            write_file(f.scenario, kReturningPlayer + "\n" + kPlay);
        };
    };
    r.push_back({"MissingAdsSettings", ads_settings(std::nullopt), script, "ads.json: cannot read the ad settings", 0,
                 kept_the_balance});
    r.push_back({"BrokenAdsSettings", ads_settings(R"({"applicationId": "a", "fill": 0.)"), script,
                 "ads.json: bad JSON", 0, kept_the_balance});
    r.push_back({"AdsSettingOutOfRange",
                 ads_settings(R"({"applicationId": "a", "bannerUnitId": "b", "interstitialUnitId": "c", )"
                              R"("rewardedUnitId": "d", "fill": 2, "latencySeconds": 0.5, )"
                              R"("interstitialCloseSeconds": 3, "rewardedSeconds": 15})"),
                 script, "\"fill\" must be a number from 0 to 1", 0, kept_the_balance});

    // Stored names the player could not have typed. The game shows them and
    // keeps them as they are.
    const std::string long_name(100 * 1024, 'n');
    r.push_back({"NameOf100KB", storing(R"("ActivePlayerName": ")" + long_name + "\""), script, "", 0,
                 [long_name](const Files& f, const GameRun& run) {
                     kept_the_balance(f, run);
                     expect_prints(run, "\"ActivePlayerName\":\"" + long_name + "\"");
                 }});
    r.push_back({"NameWithNewlines", storing(R"("ActivePlayerName": "Ann\nof\r\nthe north")"), script, "", 0,
                 [](const Files& f, const GameRun& run) {
                     kept_the_balance(f, run);
                     expect_prints(run, R"("ActivePlayerName":"Ann\nof\r\nthe north")");
                 }});
    r.push_back({"NameOfInvalidUtf8",
                 [](const Files& f) {
                     save_store(f.data, {{"ActivePlayerName", "A\xff\xc3(n"}});
                     write_file(f.scenario, kPlay);
                 },
                 script, "", 0,
                 [](const Files& f, const GameRun& run) {
                     kept_the_balance(f, run);
                     NullLog log;
                     FilePrefsStore store(f.data, log);
                     EXPECT_EQ(store.get_string("ActivePlayerName"), "A\xff\xc3(n") << "the bytes are kept";
                 }});

    // Selections that name no item, met by a match: one line per key and
    // match (however many copies read it), item 0 played, the stored value
    // left alone.
    struct Family {
        const char* key;
        int items;
    };
    for (const Family family :
         {Family{"PlayerSelected", 20}, Family{"ArenaSelected", 20}, Family{"GrabberSelected", 12}}) {
        for (const std::int64_t value : {std::int64_t{-1}, std::int64_t{20}, std::int64_t{2147483647}}) {
            const std::string name = std::string(family.key) + "_" + (value < 0 ? "minus1" : std::to_string(value));
            const std::string line = "stored \"" + std::string(family.key) + "\" is " + std::to_string(value) +
                                     ", which is no item of " + std::to_string(family.items) + "; using item 0";
            const std::string printed = "\"" + std::string(family.key) + "\":" + std::to_string(value);
            r.push_back({name, storing_for_a_match("\"" + std::string(family.key) + "\": " + std::to_string(value)),
                         script, line, 0, [printed](const Files& f, const GameRun& run) {
                             kept_the_balance(f, run);
                             expect_prints(run, printed);
                         }});
        }
    }

    // Ownership arrays of odd lengths and entries.
    r.push_back({"NoCharacterOwned", storing(R"("ActivePrefabPlayers": [])"), script, "owns no character", 0,
                 kept_the_balance});
    r.push_back(
        {"ThreeCharactersKnown", storing(R"("ActivePrefabPlayers": [1,1,1])"), script, "", 0, kept_the_balance});
    r.push_back(
        {"FortyCharactersKnown",
         storing(
             R"("ActivePrefabPlayers": [1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1])"),
         script, "owns characters with no template (20, 21, 22, 23, 24 and 15 more); using 0 for them", 0,
         kept_the_balance});
    r.push_back({"OwnershipOfTwoAndMinusOne",
                 storing(R"("ActivePrefabPlayers": [1,2,-1,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0], "PlayerSelected": 1)"),
                 script, "", 0, kept_the_balance});

    // Flags tested for exactly 1 or 0: other values fall through every test
    // and stay as stored.
    for (const char* flag : {"EnableSound", "EnableAds"}) {
        const std::string printed = "\"" + std::string(flag) + "\":7";
        r.push_back({flag, storing("\"" + std::string(flag) + "\": 7"), script, "", 0,
                     [printed](const Files& f, const GameRun& run) {
                         kept_the_balance(f, run);
                         expect_prints(run, printed);
                     }});
    }
    // The menu sets this one itself when it shows the new-item badges.
    r.push_back({"EnableNewImage", storing(R"("EnableNewImage": 7)"), script, "", 0, kept_the_balance});
    r.push_back({"InterstitialCountMinus1", storing(R"("PlayInterstitial": -1)"), script, "", 0, kept_the_balance});
    r.push_back(
        {"InterstitialCountAtTheTop", storing(R"("PlayInterstitial": 2147483647)"), script, "", 0, kept_the_balance});

    // Frame times: what is not a positive number is one error; any long
    // frame plays as 0.25 s; a short one is just short.
    const auto frames_of = [](const std::string& dt) {
        return [dt](const Files& f) {
            write_file(f.scenario, kReturningPlayer + "\n" + R"({"load": "10 Play"})" + "\n" +
                                       R"({"frames": 3, "dt": )" + dt + "}\n" + R"({"print_prefs": ["CoinsTotal"]})" +
                                       "\n");
        };
    };
    r.push_back({"FrameTimeZero", frames_of("0"), script, "dt", 2, nullptr});
    r.push_back({"FrameTimeMinus1", frames_of("-1"), script, "dt", 2, nullptr});
    r.push_back({"FrameTimeNotANumber", nullptr,
                 [](const Files& f) {
                     return std::vector<std::string>{"simulate", "--frame-time", "nan", "--data-dir", f.data.string()};
                 },
                 "--frame-time \"nan\"", 2, nullptr});
    for (const char* dt : {"1e39", "1", "0.001"}) {
        const std::string name = std::string("FrameTime_") + (dt[1] == 'e' ? "1e39" : dt[1] == '.' ? "0_001" : "1");
        r.push_back({name, frames_of(dt), script, "", 0, kept_the_balance});
    }
    return r;
}

// An Xvfb of its own (the one the window tests use), gone with the object.
class PrivateDisplay {
public:
    explicit PrivateDisplay(fs::path state) : state_(std::move(state)) {
        if (std::system((kFixture + " start " + state_.string() + " >/dev/null").c_str()) != 0) return;
        std::ifstream(state_ / "display") >> name_;
    }
    ~PrivateDisplay() { (void)std::system((kFixture + " stop " + state_.string() + " >/dev/null").c_str()); }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    const std::string& name() const { return name_; }

private:
    inline static const std::string kFixture = std::string(GA_SOURCE_DIR) + "/tests/render_gl/xvfb-fixture.sh";
    fs::path state_;
    std::string name_;
};

class BadInputTest : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTest, OneLineAtMostAndTheGameGoesOn) {
    const BadInput& c = GetParam();
    ScratchDir scratch;
    const Files f{scratch / "data", scratch / "assets", scratch / "scenario.jsonl"};
    fs::copy(fs::path(GA_SOURCE_DIR) / "assets", f.assets, fs::copy_options::recursive);
    if (c.prepare) c.prepare(f);

    // No display and no sound device unless the row says otherwise: the
    // headless commands need neither, and a window must say it has none.
    // (A desktop session has its runtime directory; without one a library
    // complains.)
    std::vector<std::string> env = {"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "ALSOFT_DRIVERS=null",
                                    "XDG_RUNTIME_DIR=" + scratch.path().string()};
    const auto set = [&env](const std::string& entry) {
        const std::string name = entry.substr(0, entry.find('=') + 1);
        auto it = std::find_if(env.begin(), env.end(), [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        if (it != env.end()) {
            *it = entry;
        } else {
            env.push_back(entry);
        }
    };
    for (const std::string& e : c.env) set(e);
    std::optional<PrivateDisplay> display;
    if (c.display) {
        display.emplace(scratch / "xvfb");
        ASSERT_FALSE(display->name().empty()) << "no Xvfb";
        set("DISPLAY=" + display->name());
    }
    const GameRun run = run_game(c.args(f), env, std::chrono::seconds(60),
                                 c.display ? std::chrono::milliseconds(3000) : std::chrono::milliseconds(0));
    ASSERT_FALSE(run.timed_out) << "the run did not end";
    EXPECT_EQ(run.signal, 0) << "killed by signal " << run.signal << "\n" << run.err;
    EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
    // A bad command line is followed by the usage text, which is no error of its own.
    std::string err = run.err;
    if (const std::string usage = usage_text(); err.size() >= usage.size() && err.ends_with(usage))
        err.resize(err.size() - usage.size());
    const std::vector<std::string> lines = lines_of(err);
    if (c.line.empty()) {
        EXPECT_TRUE(lines.empty()) << "expected no error line, got:\n" << run.err;
    } else {
        ASSERT_EQ(lines.size(), 1u) << "expected one error line, got:\n" << run.err;
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
    }
    if (c.check) c.check(f, run);
}

std::string row_name(const ::testing::TestParamInfo<BadInput>& info) { return info.param.name; }
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }

INSTANTIATE_TEST_SUITE_P(Rows, BadInputTest, ::testing::ValuesIn(rows()), row_name);

}  // namespace
}  // namespace ga::app_test
