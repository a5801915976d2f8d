// The game's window: SDL2 window with an OpenGL 3.3 core context, and one
// frame of input per poll().
//
// Implemented
//   - No display, no window: the offscreen and dummy drivers SDL falls
//     back to without one are refused unless SDL_VIDEODRIVER names them.
//   - Resizable, high-DPI aware window; sizes for drawing are drawable pixels
//     (SDL_GL_GetDrawableSize), which may exceed the window size in points.
//   - GL 3.3 core, double buffered, 24-bit depth; vsync when the driver
//     allows it (vsync() says whether it did; the game loop paces the
//     frames itself without it, at refresh_hz()).
//   - Touch input from SDL finger events, and the left mouse button standing
//     in for one finger (id kMouseTouchId). Mouse events SDL makes up from
//     touches, and finger events it makes up from the mouse, are dropped, so
//     no press counts twice. Phases follow TouchTracker.
//   - Keys: Esc quits, F12 asks for a screenshot, O cycles the orientation
//     override (not while text input is on, where O is a letter).
//   - Text input between start_text_input() and stop_text_input(): UTF-8
//     text, backspaces and enter. It starts stopped.
//   - Focus lost / gained (also app background / foreground), hidden /
//     shown (minimised and restored too), resize, quit.
//   - Waiting for the next event without polling (wait_for_event).
//   - Orientation from the display, or from the window shape on a desktop,
//     unless the override is set.
// Limitations
//   - SDL's event queue is process-wide: with two windows open, input goes
//     to whichever polls first. Events of other windows are dropped.
//   - Losing focus cancels every touch, since their releases may never come.
//   - Only the left mouse button is read; no hover, wheel or gamepad.
//
// Lifetime: open() makes the context current on the calling thread; keep
// every call on that thread. Destroy GL users (the renderer) before close().
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/window_sdl/game_window.hpp"
#include "engine/window_sdl/input_events.hpp"
#include "engine/window_sdl/touch_tracker.hpp"

struct SDL_Window;
union SDL_Event;

namespace ga::platform_sdl {

class SdlWindow final : public GameWindow {
public:
    SdlWindow() = default;
    ~SdlWindow() override { close(); }
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Size in points (drawable pixels may be more on high-DPI screens). False
    // with `error` set when there is no display, no GL 3.3, or it is open already.
    bool open(const std::string& title, int width, int height, std::string& error) override;
    // The first part of open(), alone (see GameWindow::open_display).
    bool open_display(std::string& error) override;
    void close() override;
    bool is_open() const { return window_ != nullptr; }

    // Collects every event since the last poll; `events` is reset first.
    void poll(InputEvents& events) override;
    // Sleeps until an event is queued or `timeout_ms` has passed; true when
    // one is there for the next poll (which it leaves in the queue).
    bool wait_for_event(int timeout_ms) override;
    void swap() override;
    // Whether swap() waits for the display's refresh (vsync is on).
    bool vsync() const override { return vsync_; }
    // The refresh rate of the window's display in Hz; 0 when unknown.
    int refresh_hz() const override;
    PixelSize drawable_size() const override;
    PixelSize window_size() const;  // points

    void start_text_input() override;
    void stop_text_input() override;
    bool text_input_active() const override { return text_input_; }

    std::optional<Orientation> orientation_override() const { return orientation_override_; }
    // SDL's id of the window, for events pushed by tests.
    std::uint32_t window_id() const;

private:
    void handle(const SDL_Event& event, InputEvents& out);
    bool is_ours(std::uint32_t window_id) const;
    Vec2 mouse_to_pixels(int x, int y) const;
    Vec2 finger_to_pixels(float x, float y) const;
    Orientation current_orientation() const;

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;  // SDL_GLContext
    bool text_input_ = false;
    bool vsync_ = false;
    bool video_ = false;  // SDL's video started by open_display()
    std::optional<Orientation> orientation_override_;
    TouchTracker touches_;
};

}  // namespace ga::platform_sdl
