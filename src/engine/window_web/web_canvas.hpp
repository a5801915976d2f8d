// The page's <canvas> as the game's window, through emscripten's html5 API.
//
// Implements: touches (several fingers, with the window layer's five
// phases: began, moved, stationary, ended, cancelled), the left mouse button
// as one more finger (platform_sdl::kMouseTouchId), typing while a text
// field is focused (printable keys, Backspace, Enter), the screen's
// orientation, focus and visibility changes, and high-DPI sizing: the
// drawing buffer is the canvas's CSS size times devicePixelRatio, followed
// whenever the page resizes. Touch and mouse handlers cancel the browser's
// default (no scrolling, zooming or synthetic mouse events); the page sets
// `touch-action: none` and a viewport meta so the browser does not take the
// gestures first. Multisampled only below 2 pixels per CSS pixel.
//
// Lacks: a phone's on-screen keyboard (typing works from a real keyboard;
// the page asks through the browser's prompt on touch screens), face up / face down (that needs device motion, not the screen's
// orientation), quitting (a page is closed by the browser).
//
// Events arrive between frames, from the browser's event loop, on the one
// thread there is; poll() hands over what came since the last poll.
//
// Lifetime: one WebCanvas per page, alive as long as the callbacks it
// registered (close() or the destructor removes them).
#pragma once

#include <cstdint>
#include <string>

#include "engine/window_sdl/input_events.hpp"
#include "engine/window_sdl/touch_tracker.hpp"
#include "engine/window_web/canvas_input.hpp"

namespace ga::platform_web {

class WebCanvas {
public:
    WebCanvas() = default;
    ~WebCanvas() { close(); }
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Takes the canvas matched by the CSS `selector`, sizes its drawing
    // buffer, creates its WebGL 2 context (current from then on) and
    // registers the event handlers. False, with `error`, when the canvas is
    // missing or the browser offers no WebGL 2.
    bool open(const std::string& selector, std::string& error);
    void close();

    // This frame's input: the touches as they stand, and what else happened
    // since the previous poll.
    void poll(platform_sdl::InputEvents& out);

    // The drawing buffer (what GL draws into), after the latest resize.
    const CanvasSize& size() const { return size_; }

    void start_text_input() { text_input_ = true; }
    void stop_text_input() { text_input_ = false; }
    bool text_input_active() const { return text_input_; }

    // Called by the event handlers (public only for them).
    void on_press(std::int64_t id, double css_x, double css_y);
    void on_move(std::int64_t id, double css_x, double css_y);
    void on_release(std::int64_t id, double css_x, double css_y);
    void on_cancel(std::int64_t id);
    void on_focus(bool focused);
    void on_visibility(bool hidden);
    void on_orientation(int emscripten_orientation_bit);
    void on_resize();
    bool on_key(const char* key, bool with_modifier);  // true: the game took it
    bool mouse_down() const { return tracker_.is_down(platform_sdl::kMouseTouchId); }

private:
    std::string selector_;
    bool open_ = false;
    std::intptr_t context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    CanvasSize size_;
    platform_sdl::TouchTracker tracker_;
    platform_sdl::InputEvents pending_;  // all but the touches, since the last poll
    platform_sdl::Orientation orientation_ = platform_sdl::Orientation::unknown;
    bool orientation_known_ = false;  // the browser reports one
    bool text_input_ = false;
};

}  // namespace ga::platform_web
