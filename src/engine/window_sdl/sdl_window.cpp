/*
 * Runs an SDL window with its GL context and folds SDL's event queue into one InputEvents per
 * frame. open() starts the video through open_display(), then makes the window and the context,
 * undoing the earlier steps when a later one fails. poll() begins a TouchTracker frame, drains the
 * queue through handle(), and only then copies out the touches and the orientation, so they
 * reflect the events just drained. A null window_ is the closed state; video_ records separately
 * whether this object holds SDL's video.
 */
#include "engine/window_sdl/sdl_window.hpp"

#include <SDL.h>

#include <string_view>

#include "engine/window_sdl/first_present.hpp"
#include "engine/window_sdl/orientation.hpp"

namespace ga::platform_sdl {
namespace {

// With no display at all SDL falls back to drivers that draw nowhere; a
// player would get an invisible window. Only someone who asked for such a
// driver by name gets one.
bool has_real_display() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr) return false;
    const std::string_view d(driver);
    if (d != "offscreen" && d != "dummy" && d != "evdev") return true;
    // SDL_GetHint also looks at the environment variable of the same name, so SDL_VIDEODRIVER set
    // in the shell counts as asking.
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked != nullptr && *asked != '\0';
}

}  // namespace

bool SdlWindow::open_display(std::string& error) {
    // SDL counts the starts of a subsystem. A second start here would need a second quit, and
    // close() makes only one.
    if (video_) return true;
    // The mouse is already a touch of its own; SDL's fake fingers from it
    // would count every click twice.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for the window (SDL video: ") + SDL_GetError() + ")";
        return false;
    }
    if (!has_real_display()) {
        // The driver's name has to be read before the quit below, which may leave no current
        // driver to name.
        error = "no display for the window (SDL found only its " + std::string(SDL_GetCurrentVideoDriver()) +
                " video driver; set DISPLAY, or SDL_VIDEODRIVER to use it anyway)";
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Set only after both checks passed; the failures above have already balanced their own start.
    video_ = true;
    return true;
}

bool SdlWindow::open(const std::string& title, int width, int height, std::string& error) {
    // Refused before anything is touched, so the window that is open keeps working.
    if (window_ != nullptr) {
        error = "the window is open already";
        return false;
    }
    if (!open_display(error)) return false;
    // SDL applies these when it creates the window and the context, so they must be set before
    // both. Double buffering and depth are part of the pixel format chosen for the window.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);

    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_ == nullptr) {
        // The message is built first because the cleanup calls may replace SDL's error text. Video
        // goes down as well, even if open_display() was called on its own earlier; another open()
        // starts it again.
        error = std::string("cannot create the window: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        // Undone in the reverse order of creation. window_ must return to null, or is_open() would
        // report a window and the next open() would be refused.
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_ = false;
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // Needs the context to be current. The interval is set and then read back: vsync_ is true only
    // if SDL accepted 1 and afterwards reports something other than 0.
    vsync_ = SDL_GL_SetSwapInterval(1) == 0 && SDL_GL_GetSwapInterval() != 0;
    SDL_ClearError();  // without vsync the game loop paces the frames
    // SDL starts text input by itself on desktops; the game asks for it.
    SDL_StopTextInput();
    // close() leaves these three as they were, so a reopened window would otherwise start with the
    // touches and the override of the last one.
    text_input_ = false;
    orientation_override_.reset();
    touches_ = TouchTracker{};
    return true;
}

// Each part is guarded by its own field, so this works after open_display() alone, after a failed
// open(), and again from the destructor after an explicit close().
void SdlWindow::close() {
    if (window_ != nullptr) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        SDL_DestroyWindow(window_);
        context_ = nullptr;
        window_ = nullptr;
    }
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_ = false;
}

bool SdlWindow::wait_for_event(int timeout_ms) {
    if (window_ == nullptr) return false;
    // Passing null instead of an event is what makes SDL leave the event in the queue.
    return SDL_WaitEventTimeout(nullptr, timeout_ms) == 1;
}

// 0 covers a closed window and a failed query too, besides a rate SDL itself gives as 0.
int SdlWindow::refresh_hz() const {
    SDL_DisplayMode mode{};
    if (window_ == nullptr || SDL_GetWindowDisplayMode(window_, &mode) != 0) return 0;
    return mode.refresh_rate;
}

void SdlWindow::swap() {
    if (window_ == nullptr) return;
    SDL_GL_SwapWindow(window_);
    report_first_present();
}

// A closed window gives 0x0, from PixelSize's defaults.
PixelSize SdlWindow::drawable_size() const {
    PixelSize s;
    if (window_ != nullptr) SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
    return s;
}

PixelSize SdlWindow::window_size() const {
    PixelSize s;
    if (window_ != nullptr) SDL_GetWindowSize(window_, &s.width, &s.height);
    return s;
}

// SDL numbers its windows from 1, so 0 can mean no window.
std::uint32_t SdlWindow::window_id() const { return window_ != nullptr ? SDL_GetWindowID(window_) : 0; }

void SdlWindow::start_text_input() {
    SDL_StartTextInput();
    // handle() goes by this flag, not by SDL's state, both to accept typed text and to decide
    // whether O is a letter.
    text_input_ = true;
}

void SdlWindow::stop_text_input() {
    SDL_StopTextInput();
    text_input_ = false;
}

bool SdlWindow::is_ours(std::uint32_t id) const {
    // Id 0: an event pushed without a window, which can only be for us.
    return id == 0 || id == window_id();
}

// Mouse coordinates are whole points from the top left; the touch is at the
// centre of that point, in drawable pixels from the bottom left.
Vec2 SdlWindow::mouse_to_pixels(int x, int y) const {
    const PixelSize points = window_size();
    const PixelSize pixels = drawable_size();
    // Keeps the divisions below from dividing by zero when the window is closed or has no area.
    if (points.width <= 0 || points.height <= 0) return {};
    const float sx = static_cast<float>(pixels.width) / static_cast<float>(points.width);
    const float sy = static_cast<float>(pixels.height) / static_cast<float>(points.height);
    // For 800x600 points on 1600x1200 pixels both scales are 2. A click at (0, 0) gives x = 0.5 *
    // 2 = 1 and y = (600 - 0.5) * 2 = 1199, just inside the top left corner.
    return {(static_cast<float>(x) + 0.5f) * sx, (static_cast<float>(points.height - y) - 0.5f) * sy};
}

// Finger coordinates are 0..1 across the window from the top left.
Vec2 SdlWindow::finger_to_pixels(float x, float y) const {
    const PixelSize pixels = drawable_size();
    // Fractions need no half-point shift as the mouse does. On 1200 pixels of height, y = 0.25
    // lands at 0.75 * 1200 = 900.
    return {x * static_cast<float>(pixels.width), (1.0f - y) * static_cast<float>(pixels.height)};
}

Orientation SdlWindow::current_orientation() const {
    // The override wins over the device. Without one, a display SDL cannot identify (negative
    // index) is treated as unknown, which leaves the decision to the window's shape.
    if (orientation_override_) return *orientation_override_;
    const int display = SDL_GetWindowDisplayIndex(window_);
    const SDL_DisplayOrientation o = display >= 0 ? SDL_GetDisplayOrientation(display) : SDL_ORIENTATION_UNKNOWN;
    const PixelSize s = window_size();
    return orientation_from_display(o, s.width, s.height);
}

void SdlWindow::poll(InputEvents& events) {
    // Reset even without a window, so a caller does not act on the last frame's input again.
    events = InputEvents{};
    if (window_ == nullptr) return;
    // Must come before the drain: it drops the touches that ended last frame and marks the rest
    // stationary, and events fed earlier would lose their phase.
    touches_.begin_frame();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event, events);
    events.touches = touches_.touches();
    events.orientation = current_orientation();
}

// Flags add up over one poll, so focus_lost and focus_gained can both be set, while hidden and
// shown clear each other.
void SdlWindow::handle(const SDL_Event& event, InputEvents& out) {
    switch (event.type) {
        case SDL_QUIT: out.quit = true; break;
        case SDL_APP_DIDENTERBACKGROUND:
            out.focus_lost = true;
            touches_.cancel_all();
            break;
        case SDL_APP_DIDENTERFOREGROUND: out.focus_gained = true; break;
        case SDL_WINDOWEVENT:
            if (!is_ours(event.window.windowID)) break;
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    out.focus_lost = true;
                    touches_.cancel_all();
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: out.focus_gained = true; break;
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_MINIMIZED:
                    out.hidden = true;
                    out.shown = false;
                    break;
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    out.shown = true;
                    out.hidden = false;
                    break;
                // SDL sends SIZE_CHANGED for changes made by the program too, not only for those
                // made by the user or the system.
                case SDL_WINDOWEVENT_SIZE_CHANGED: out.resized = true; break;
                case SDL_WINDOWEVENT_CLOSE: out.quit = true; break;
                default: break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT ||
                !is_ours(event.button.windowID)) {
                break;
            }
            if (event.type == SDL_MOUSEBUTTONDOWN) {
                touches_.press(kMouseTouchId, mouse_to_pixels(event.button.x, event.button.y));
            } else {
                touches_.release(kMouseTouchId, mouse_to_pixels(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || !is_ours(event.motion.windowID)) break;
            // Hovering gets here as well. The tracker ignores a move for an id that is not down,
            // so it makes no touch.
            touches_.move(kMouseTouchId, mouse_to_pixels(event.motion.x, event.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            const Vec2 p = finger_to_pixels(event.tfinger.x, event.tfinger.y);
            const std::int64_t id = event.tfinger.fingerId;
            if (event.type == SDL_FINGERDOWN) touches_.press(id, p);
            if (event.type == SDL_FINGERMOTION) touches_.move(id, p);
            if (event.type == SDL_FINGERUP) touches_.release(id, p);
            break;
        }
        case SDL_KEYDOWN:
            if (!is_ours(event.key.windowID)) break;
            switch (event.key.keysym.sym) {
                case SDLK_ESCAPE: out.quit = true; break;
                case SDLK_F12:
                    // Holding a key sends further KEYDOWN events with repeat set. F12 and O act
                    // only on the first; backspace below counts them all, so holding it keeps
                    // deleting.
                    if (event.key.repeat == 0) out.screenshot_key = true;
                    break;
                case SDLK_o:
                    if (event.key.repeat == 0 && !text_input_) {
                        orientation_override_ = next_orientation_override(orientation_override_);
                    }
                    break;
                case SDLK_BACKSPACE: ++out.backspaces; break;
                case SDLK_RETURN:
                case SDLK_KP_ENTER: out.enter = true; break;
                default: break;
            }
            break;
        case SDL_TEXTINPUT:
            // Appended, since one poll can bring several text events.
            if (text_input_ && is_ours(event.text.windowID)) out.text_typed += event.text.text;
            break;
        default: break;
    }
}

}  // namespace ga::platform_sdl
