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

TEST(PlayWithoutDisplayTest, ExitsWithCodeOneAndLeavesTheStoreAlone) {
    const ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    const ScopedEnv display("DISPLAY", ":9999");  // nothing listens there
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("ga-no-display-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    CommandLine cl;
    cl.data_dir = data;
    cl.scene = "10 Play";
    EXPECT_EQ(play_in_window(cl), 1);
    EXPECT_FALSE(std::filesystem::exists(data)) << "no window, so the player's data was never opened";
}

}  // namespace
}  // namespace ga
