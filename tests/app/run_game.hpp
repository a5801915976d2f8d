// Runs the built grabarena executable as a player or a script would, and
// gives back what it printed and how it ended.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace ga::app_test {

struct GameRun {
    int exit_code = -1;  // -1 when killed by a signal or by the time limit
    int signal = 0;      // the signal that ended it, if one did
    bool timed_out = false;
    std::string out;  // standard output
    std::string err;  // standard error
};

// `args` after the program name; `env` entries ("NAME=value") are added to
// (or replace in) this process's environment. The run is killed after
// `limit`. With `close_after` above zero it is sent SIGTERM after that
// long, as a window closed by the player (SDL makes it a quit event).
GameRun run_game(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                 std::chrono::seconds limit = std::chrono::seconds(60),
                 std::chrono::milliseconds close_after = std::chrono::milliseconds(0));
// The same for another program (a copy of the game, say).
GameRun run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& env = {}, std::chrono::seconds limit = std::chrono::seconds(60),
                    std::chrono::milliseconds close_after = std::chrono::milliseconds(0));

// Lines of `text` (without their newlines).
std::vector<std::string> lines_of(const std::string& text);

// A fresh directory removed with everything in it when the object dies.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace ga::app_test
