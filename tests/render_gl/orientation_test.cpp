/*
 * Checks the two ways a game orientation is chosen. orientation_from_display maps what SDL reports
 * and falls back on the window's shape when SDL does not know, while next_orientation_override
 * steps through a manual choice in which an empty optional means following the device.
 */
#include "engine/window_sdl/orientation.hpp"

#include <gtest/gtest.h>

namespace ga::platform_sdl {
namespace {

struct DisplayCase {
    SDL_DisplayOrientation display;
    int w, h;
    Orientation expected;
};

class DisplayOrientation : public ::testing::TestWithParam<DisplayCase> {};

TEST_P(DisplayOrientation, MapsToTheGameOrientation) {
    EXPECT_EQ(orientation_from_display(GetParam().display, GetParam().w, GetParam().h), GetParam().expected);
}

// The first and third rows pair an orientation with a window of the opposite shape, which proves
// that a known display orientation wins over the size. In the fallback only a window taller than
// wide is portrait, so the 600 x 600 square counts as landscape_left.
INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayOrientation,
    ::testing::Values(DisplayCase{SDL_ORIENTATION_PORTRAIT, 1280, 720, Orientation::portrait},
                      DisplayCase{SDL_ORIENTATION_PORTRAIT_FLIPPED, 720, 1280, Orientation::portrait_upside_down},
                      DisplayCase{SDL_ORIENTATION_LANDSCAPE, 720, 1280, Orientation::landscape_left},
                      DisplayCase{SDL_ORIENTATION_LANDSCAPE_FLIPPED, 1280, 720, Orientation::landscape_right},
                      // Desktops do not know: the window shape decides.
                      DisplayCase{SDL_ORIENTATION_UNKNOWN, 720, 1280, Orientation::portrait},
                      DisplayCase{SDL_ORIENTATION_UNKNOWN, 1280, 720, Orientation::landscape_left},
                      DisplayCase{SDL_ORIENTATION_UNKNOWN, 600, 600, Orientation::landscape_left}));

TEST(OrientationOverride, CyclesThroughEveryOrientationThenBackToTheDevice) {
    std::optional<Orientation> o;
    std::vector<Orientation> seen;
    // Each result feeds the next call: six steps visit the six orientations, and the seventh,
    // below, returns to empty.
    for (int i = 0; i < 6; ++i) {
        o = next_orientation_override(o);
        ASSERT_TRUE(o.has_value()) << "step " << i;
        seen.push_back(*o);
    }
    EXPECT_EQ(seen, (std::vector<Orientation>{Orientation::portrait, Orientation::landscape_left,
                                              Orientation::landscape_right, Orientation::portrait_upside_down,
                                              Orientation::face_up, Orientation::face_down}));
    EXPECT_FALSE(next_orientation_override(o).has_value());
    EXPECT_EQ(next_orientation_override(std::nullopt), Orientation::portrait);
}

}  // namespace
}  // namespace ga::platform_sdl
