// The window as the play loop sees it: the SDL window (sdl_window.hpp)
// behind an interface that needs no SDL headers, so a program can take the
// window from a module it loads only when it opens one.
#pragma once

#include <string>

#include "engine/window_sdl/input_events.hpp"

namespace ga::platform_sdl {

struct PixelSize {
    int width = 0;
    int height = 0;
};

class GameWindow {
public:
    virtual ~GameWindow() = default;

    virtual bool open(const std::string& title, int width, int height, std::string& error) = 0;
    // The first part of open(), alone: the display found and the video
    // started, no window yet. A start calls it before it starts any thread of
    // its own: libX11 reads its locale and compose tables a character at a
    // time, which costs twice as much once the process has a second thread.
    // False with `error` set when there is no display; open() does it when
    // nobody did.
    virtual bool open_display(std::string& error) = 0;
    virtual void close() = 0;
    virtual void poll(InputEvents& events) = 0;
    virtual bool wait_for_event(int timeout_ms) = 0;
    virtual void swap() = 0;
    virtual bool vsync() const = 0;
    virtual int refresh_hz() const = 0;
    virtual PixelSize drawable_size() const = 0;
    virtual void start_text_input() = 0;
    virtual void stop_text_input() = 0;
    virtual bool text_input_active() const = 0;
};

}  // namespace ga::platform_sdl
