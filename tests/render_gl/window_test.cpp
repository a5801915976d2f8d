#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "display_env.hpp"
#include "engine/window_sdl/sdl_window.hpp"
#include "support/scoped_env.hpp"

namespace ga::platform_sdl {
namespace {

TEST(SdlWindowTest, OpensWithAGl33CoreContextAndReportsItsDrawableSize) {
    SdlWindow window;
    GA_OPEN_TEST_WINDOW(window, 400, 300);
    EXPECT_TRUE(window.is_open());
    const PixelSize drawable = window.drawable_size();
    const PixelSize points = window.window_size();
    EXPECT_EQ(points.width, 400);
    EXPECT_EQ(points.height, 300);
    // High-DPI screens give more pixels than points, never fewer.
    EXPECT_GE(drawable.width, 400);
    EXPECT_GE(drawable.height, 300);
    EXPECT_GE(epoxy_gl_version(), 33);
    EXPECT_FALSE(epoxy_is_desktop_gl() && epoxy_has_gl_extension("GL_ARB_compatibility")) << "asked for a core profile";
    std::string error;
    EXPECT_FALSE(window.open("again", 100, 100, error)) << "one window per object";
    EXPECT_FALSE(error.empty());
    window.swap();
    window.close();
    EXPECT_FALSE(window.is_open());
    EXPECT_EQ(window.drawable_size().width, 0);
}

TEST(SdlWindowTest, ReopensAfterClose) {
    SdlWindow window;
    GA_OPEN_TEST_WINDOW(window, 200, 100);
    window.close();
    std::string error;
    ASSERT_TRUE(window.open("second", 200, 100, error)) << error;
    EXPECT_EQ(window.window_size().width, 200);
}

// A start opens the display ahead of the window (before it has threads);
// SDL's video, counted per start, must then be let go exactly once however
// far the window got.
TEST(SdlWindowTest, TheDisplayOpensAheadOfTheWindowAndIsLetGoOnce) {
    const test::DisplayStatus display = test::prepare_display();
    if (!display.available) {
        if (display.required) FAIL() << display.message;
        GTEST_SKIP() << display.message;
    }
    std::string error;
    {
        SdlWindow window;
        ASSERT_TRUE(window.open_display(error)) << error;
        ASSERT_TRUE(window.open_display(error)) << "a second time is nothing more";
        EXPECT_FALSE(window.is_open());
        EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
        window.close();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "a display opened alone";
    }
    {
        SdlWindow window;
        ASSERT_TRUE(window.open_display(error)) << error;
        ASSERT_TRUE(window.open("after the display", 200, 100, error)) << error;
        window.close();
        EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "the display, then the window";
    }
    {
        SdlWindow window;
        ASSERT_TRUE(window.open_display(error)) << error;
    }
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u) << "a display left open at the end";
}

using test_support::ScopedEnv;

// Takes a variable out of the environment until the test ends.
class ScopedUnsetEnv {
public:
    explicit ScopedUnsetEnv(const char* name) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        unsetenv(name);
    }
    ~ScopedUnsetEnv() {
        if (old_) setenv(name_, old_->c_str(), 1);
    }
    ScopedUnsetEnv(const ScopedUnsetEnv&) = delete;
    ScopedUnsetEnv& operator=(const ScopedUnsetEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// With nothing to show a window on, SDL falls back to its offscreen driver;
// a player must hear there is no display instead of getting an invisible window.
TEST(SdlWindowTest, WithNoDisplayAtAllTheOffscreenFallbackIsRefused) {
    const ScopedUnsetEnv display("DISPLAY");
    const ScopedUnsetEnv wayland("WAYLAND_DISPLAY");
    const ScopedUnsetEnv driver("SDL_VIDEODRIVER");
    SdlWindow window;
    std::string error;
    EXPECT_FALSE(window.open("no display", 320, 200, error));
    EXPECT_FALSE(window.is_open());
    EXPECT_NE(error.find("no display"), std::string::npos) << error;
}

TEST(SdlWindowTest, WithoutADisplayOpenFailsWithAMessage) {
    const ScopedEnv driver("SDL_VIDEODRIVER", "x11");
    const ScopedEnv display("DISPLAY", ":9999");  // nothing listens there
    SdlWindow window;
    std::string error;
    EXPECT_FALSE(window.open("no display", 320, 200, error));
    EXPECT_FALSE(window.is_open());
    EXPECT_NE(error.find("display"), std::string::npos) << error;
    InputEvents events;
    window.poll(events);  // a closed window reports nothing and does not crash
    EXPECT_TRUE(events.touches.empty());
    window.swap();
}

}  // namespace
}  // namespace ga::platform_sdl
