/*
 * Runs play with no way to open a window and checks the exit code and that the data folder is
 * never created. The linked backends fail on a display that does not answer, while the other
 * source returns null and explains itself through its error text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/command_line.hpp"
#include "app/play_window.hpp"
#include "support/scoped_env.hpp"

namespace ga {
namespace {

using test_support::ScopedEnv;

const WindowBackends* linked(std::string&) { return &linked_window_backends(); }
const WindowBackends* missing_module(std::string& error) {
    error = "the window module did not load (libgrabarena_window.so: cannot open shared object file)";
    return nullptr;
}

// No display, or no window module to open one with: either way exit 1
// before the player's store is opened.
TEST(PlayWithoutDisplayTest, ExitsWithCodeOneAndLeavesTheStoreAlone) {
    const ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    const ScopedEnv display("DISPLAY", ":9999");  // nothing listens there
    for (const WindowBackendsSource source : {&linked, &missing_module}) {
        const std::filesystem::path data =
            std::filesystem::temp_directory_path() / ("ga-no-display-" + std::to_string(::getpid()));
        // A folder left by an earlier run would make the check below fail for the wrong reason, so
        // each round starts without one.
        std::filesystem::remove_all(data);
        CommandLine cl;
        cl.data_dir = data;
        cl.scene = "10 Play";
        EXPECT_EQ(play_in_window(cl, source), 1) << (source == &linked ? "no display" : "no module");
        EXPECT_FALSE(std::filesystem::exists(data)) << "no window, so the player's data was never opened";
    }
}

}  // namespace
}  // namespace ga
