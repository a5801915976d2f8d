// `grabarena --frames N` in a real window: a counted run that ends by itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/command_line.hpp"
#include "app/play_window.hpp"
#include "display_env.hpp"

namespace ga {
namespace {

TEST(PlayForFramesTest, QuitsAfterShowingThemWithTheFirstRunStored) {
    const test::DisplayStatus display = test::prepare_display();
    if (!display.available) {
        if (display.required) FAIL() << display.message;
        GTEST_SKIP() << display.message;
    }
    const std::filesystem::path data =
        std::filesystem::temp_directory_path() / ("ga-play-frames-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    CommandLine cl;
    cl.data_dir = data;
    cl.frames = 3;
    cl.seed = 1;
    EXPECT_EQ(play_in_window(cl, [](std::string&) { return &linked_window_backends(); }), 0);
    // The assets were read beside the opening window; the menu then ran and
    // wrote its first-run defaults, so the game really started.
    EXPECT_TRUE(std::filesystem::exists(data / "prefs.dat"));
    std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace ga
