#include "display_env.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

namespace ga::test {

DisplayStatus prepare_display() {
    DisplayStatus status;
    if (const char* file = std::getenv("GA_XVFB_DISPLAY_FILE"); file != nullptr && *file != '\0') {
        status.required = true;
        std::ifstream in(file);
        std::string display;
        if (!(in >> display) || display.empty()) {
            status.message = std::string("the Xvfb fixture left no display in ") + file;
            return status;
        }
        setenv("DISPLAY", display.c_str(), 1);
    }
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        status.message = "no display: DISPLAY is unset (run under ctest, or start Xvfb and set DISPLAY)";
        return status;
    }
    status.available = true;
    return status;
}

bool open_test_window(platform_sdl::SdlWindow& window, int width, int height, DisplayStatus& status) {
    status = prepare_display();
    if (!status.available) return false;
    std::string error;
    if (!window.open("Grab Arena test", width, height, error)) {
        status.message = "cannot open a window on " + std::string(std::getenv("DISPLAY")) + ": " + error;
        return false;
    }
    return true;
}

std::string frame_path(const std::string& name) {
    const char* dir = std::getenv("GA_RENDER_TEST_FRAMES");
    const std::filesystem::path base = dir != nullptr && *dir != '\0' ? dir : GA_RENDER_TEST_FRAMES_DIR;
    std::error_code ec;
    std::filesystem::create_directories(base, ec);
    return (base / (name + ".png")).string();
}

}  // namespace ga::test

// Under the sanitizer build: D-Bus (through SDL) and the GL driver, which
// Mesa unloads at exit, keep allocations for the life of the process. They
// are not ours and cannot be suppressed by name once unloaded, so leak
// checking is left to the unit tests; address and UB checks stay on here.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
