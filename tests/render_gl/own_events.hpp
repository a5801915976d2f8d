// The window tests share one X server and run side by side: another test's
// window takes the focus, another test warps the pointer, and SDL turns
// both into events for this test's window (a focus loss cancels a held
// touch, a pointer motion moves the mouse's). While an OwnEventsOnly lives,
// focus changes and mouse motion reach SDL's queue only when the test
// pushes them itself, through push().
#pragma once

#include <SDL.h>

namespace ga::test {

// Events as SDL reports them for the window `window_id`; points are the
// window's, y down. `which` is the mouse: 0, or SDL_TOUCH_MOUSEID for the
// mouse events SDL makes from a touch.
inline SDL_Event left_button_event(Uint32 window_id, Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = window_id;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}
// The mouse moved with its left button held.
inline SDL_Event left_drag_event(Uint32 window_id, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = window_id;
    e.motion.which = which;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
inline SDL_Event key_down_event(Uint32 window_id, SDL_Keycode key, int repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = window_id;
    e.key.state = SDL_PRESSED;
    e.key.repeat = static_cast<Uint8>(repeat);
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return e;
}
inline SDL_Event text_input_event(Uint32 window_id, const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = window_id;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}
inline SDL_Event window_event(Uint32 window_id, SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window_id;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

class OwnEventsOnly {
public:
    OwnEventsOnly() { SDL_SetEventFilter(&keep, nullptr); }
    ~OwnEventsOnly() { SDL_SetEventFilter(nullptr, nullptr); }
    OwnEventsOnly(const OwnEventsOnly&) = delete;
    OwnEventsOnly& operator=(const OwnEventsOnly&) = delete;

    // SDL_PushEvent past the filter: 1 when queued.
    static int push(SDL_Event e) {
        pushing() = true;
        const int queued = SDL_PushEvent(&e);
        pushing() = false;
        return queued;
    }

private:
    static bool& pushing() {
        static bool on = false;
        return on;
    }
    static int keep(void*, SDL_Event* e) {
        if (pushing()) return 1;
        if (e->type == SDL_MOUSEMOTION) return 0;
        if (e->type == SDL_WINDOWEVENT &&
            (e->window.event == SDL_WINDOWEVENT_FOCUS_LOST || e->window.event == SDL_WINDOWEVENT_FOCUS_GAINED)) {
            return 0;
        }
        return 1;
    }
};

}  // namespace ga::test
