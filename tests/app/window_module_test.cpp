// The window, GL and sound libraries reach the game only through the window
// module it loads when a window opens: the headless commands never load
// them, and a game without its module says so in one line and still runs
// them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "run_game.hpp"

namespace ga {
namespace {

using app_test::GameRun;
using app_test::lines_of;

constexpr const char* kWindowLibraries[] = {"libgrabarena_window.so", "libSDL2", "libepoxy", "libopenal"};

// The loader's own account of every object it maps (LD_DEBUG=files).
std::vector<std::string> loaded_window_libraries(const GameRun& run) {
    std::vector<std::string> found;
    for (const std::string& line : lines_of(run.err)) {
        if (line.find("file=") == std::string::npos) continue;
        for (const char* lib : kWindowLibraries)
            if (line.find(std::string("file=") + lib) != std::string::npos) found.push_back(lib);
    }
    return found;
}

TEST(WindowModuleTest, OnlyAWindowLoadsTheWindowLibraries) {
    const GameRun simulate = app_test::run_game({"simulate", "--matches", "1", "--seed", "1"}, {"LD_DEBUG=files"});
    ASSERT_EQ(simulate.exit_code, 0) << simulate.err;
    EXPECT_EQ(loaded_window_libraries(simulate), std::vector<std::string>{});
    // Without a display the window does not open, but its libraries did load:
    // the check above looks where they would show.
    app_test::ScratchDir data;
    const GameRun window = app_test::run_game({"--data-dir", (data / "store").string(), "--frames", "1"},
                                              {"LD_DEBUG=files", "SDL_VIDEODRIVER=x11", "DISPLAY=:9999"});
    EXPECT_EQ(window.exit_code, 1);
    for (const char* lib : kWindowLibraries) {
        const std::vector<std::string> found = loaded_window_libraries(window);
        EXPECT_NE(std::find(found.begin(), found.end(), lib), found.end()) << lib;
    }
}

// A copy of the game in a folder of its own, without the module beside it.
class LoneGame {
public:
    LoneGame() : path_(std::filesystem::path(GA_GRABARENA).parent_path() / ("lone-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(path_);
        std::filesystem::create_directory(path_);
        std::error_code ec;
        std::filesystem::create_hard_link(GA_GRABARENA, program(), ec);
        if (ec) std::filesystem::copy_file(GA_GRABARENA, program());
    }
    ~LoneGame() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    LoneGame(const LoneGame&) = delete;
    LoneGame& operator=(const LoneGame&) = delete;
    std::filesystem::path program() const { return path_ / "grabarena"; }

private:
    std::filesystem::path path_;
};

TEST(WindowModuleTest, WithoutTheModuleAWindowIsOneLineAndHeadlessCommandsRunAsBefore) {
    const LoneGame lone;
    app_test::ScratchDir data;
    const GameRun window =
        app_test::run_program(lone.program(), {"--data-dir", (data / "store").string(), "--frames", "1"});
    EXPECT_EQ(window.exit_code, 1);
    const std::vector<std::string> lines = lines_of(window.err);
    ASSERT_EQ(lines.size(), 1u) << window.err;
    EXPECT_EQ(lines[0].rfind("grabarena: the window module did not load (libgrabarena_window.so: ", 0), 0u) << lines[0];
    EXPECT_FALSE(std::filesystem::exists(data / "store")) << "no window, so no store";

    const std::vector<std::string> args = {"simulate", "--matches", "2", "--seed", "1"};
    const GameRun alone = app_test::run_program(lone.program(), args);
    const GameRun beside = app_test::run_game(args);
    EXPECT_EQ(alone.exit_code, 0) << alone.err;
    EXPECT_EQ(alone.out, beside.out);
    EXPECT_FALSE(alone.out.empty());
}

}  // namespace
}  // namespace ga
