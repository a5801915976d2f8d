// Finding the X display for tests that open a window.
//
// Under CTest the Xvfb fixture writes its display to the file named by
// GA_XVFB_DISPLAY_FILE; then a display is required and its absence is a
// failure. Run by hand, an existing DISPLAY is used, and without one the
// tests skip with a message.
#pragma once

#include <string>

#include "engine/window_sdl/sdl_window.hpp"

namespace ga::test {

struct DisplayStatus {
    bool available = false;
    bool required = false;  // the fixture promised one
    std::string message;
};

// Sets DISPLAY from the fixture's file when there is one.
DisplayStatus prepare_display();

// Opens `window` or says why not; with `required` false the caller should skip.
bool open_test_window(platform_sdl::SdlWindow& window, int width, int height, DisplayStatus& status);

// Where tests keep the frames they render, for a person to look at: the
// build tree, or GA_RENDER_TEST_FRAMES when set.
std::string frame_path(const std::string& name);

}  // namespace ga::test

// In a test body or SetUp: opens the window or skips / fails as above.
#define GA_OPEN_TEST_WINDOW(window, w, h)                                    \
    do {                                                                     \
        ::ga::test::DisplayStatus ga_status_;                                \
        if (!::ga::test::open_test_window((window), (w), (h), ga_status_)) { \
            if (ga_status_.required) FAIL() << ga_status_.message;           \
            GTEST_SKIP() << ga_status_.message;                              \
        }                                                                    \
    } while (false)
