// The window tests share one X server and run side by side: another test's
// window takes the focus, another test warps the pointer, and SDL turns
// both into events for this test's window (a focus loss cancels a held
// touch, a pointer motion moves the mouse's). While an OwnEventsOnly lives,
// focus changes and mouse motion reach SDL's queue only when the test
// pushes them itself, through push().
#pragma once

#include <SDL.h>

namespace ga::test {

class OwnEventsOnly {
public:
    OwnEventsOnly() { SDL_SetEventFilter(&keep, nullptr); }
    ~OwnEventsOnly() { SDL_SetEventFilter(nullptr, nullptr); }
    OwnEventsOnly(const OwnEventsOnly&) = delete;
    OwnEventsOnly& operator=(const OwnEventsOnly&) = delete;

    // SDL_PushEvent past the filter: 1 when queued.
    static int push(SDL_Event& e) {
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
