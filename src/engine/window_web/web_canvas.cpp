/*
 * Connects a canvas on the page to the engine. Browser callbacks arrive between frames and feed a
 * TouchTracker and a pending InputEvents; poll() hands both over and starts the next frame. open()
 * sizes the canvas, creates a WebGL 2 context and registers the handlers with `this` as their user
 * data, so the object must stay at its address until close() takes them off. The free functions
 * only unpack the browser's event structs; the on_ methods they call update the state. Touch
 * positions depend on size_, which on_resize() keeps current.
 */
#include "engine/window_web/web_canvas.hpp"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <cstring>

namespace ga::platform_web {
namespace {

using platform_sdl::kMouseTouchId;

// The audio context may start only from a user's gesture; emscripten's
// OpenAL resumes it on the first touchstart, but some browsers count only
// the end of a touch as the gesture, so both try.
// clang-format off
EM_JS(void, ga_resume_audio, (), {
    if (typeof AL !== "undefined" && AL.currentCtx && AL.currentCtx.audioCtx &&
        AL.currentCtx.audioCtx.state !== "running") {
        AL.currentCtx.audioCtx.resume();
    }
});
// clang-format on

WebCanvas& canvas_of(void* user) { return *static_cast<WebCanvas*>(user); }

// The list in one event also holds fingers that did not change. They are skipped, or a second
// finger going down would press the first one again.
EM_BOOL on_touch(int type, const EmscriptenTouchEvent* e, void* user) {
    WebCanvas& c = canvas_of(user);
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        // Browser ids are small and reused; the mouse's id is negative, so
        // the two never meet.
        const auto id = static_cast<std::int64_t>(t.identifier);
        const auto x = static_cast<double>(t.targetX);
        const auto y = static_cast<double>(t.targetY);
        switch (type) {
            case EMSCRIPTEN_EVENT_TOUCHSTART: c.on_press(id, x, y); break;
            case EMSCRIPTEN_EVENT_TOUCHMOVE: c.on_move(id, x, y); break;
            case EMSCRIPTEN_EVENT_TOUCHEND: c.on_release(id, x, y); break;
            // The handler is registered for four event types, so this is touchcancel. It carries
            // no position worth keeping, and the touch stays where it was last seen.
            default: c.on_cancel(id); break;
        }
    }
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART || type == EMSCRIPTEN_EVENT_TOUCHEND) ga_resume_audio();
    return EM_TRUE;  // no scrolling, zooming or mouse events made up from the touch
}

// EM_TRUE makes emscripten suppress the browser's default action, so it is returned only for
// events that became part of a touch; the rest stay with the page.
EM_BOOL on_mouse(int type, const EmscriptenMouseEvent* e, void* user) {
    WebCanvas& c = canvas_of(user);
    const auto x = static_cast<double>(e->targetX);
    const auto y = static_cast<double>(e->targetY);
    switch (type) {
        case EMSCRIPTEN_EVENT_MOUSEDOWN:
            // `button` is the number of the button that changed, 0 being the main one. `buttons`,
            // used for moves below, is a mask of those held, with the main one in bit 0.
            if (e->button != 0) return EM_FALSE;
            c.on_press(kMouseTouchId, x, y);
            ga_resume_audio();
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEMOVE:
            // Moves are heard on the whole window, so plain hovering comes through here and is
            // left to the page.
            if (!c.mouse_down()) return EM_FALSE;
            // A release outside the page never reaches us: no button held
            // any more means it went up.
            if ((e->buttons & 1) == 0) {
                // The touch ends where the pointer was seen again; where the button really went up
                // is not known.
                c.on_release(kMouseTouchId, x, y);
            } else {
                c.on_move(kMouseTouchId, x, y);
            }
            return EM_TRUE;
        case EMSCRIPTEN_EVENT_MOUSEUP:
            // Releases are heard on the whole window too, so one that belongs to a press elsewhere
            // on the page must not be claimed.
            if (e->button != 0 || !c.mouse_down()) return EM_FALSE;
            c.on_release(kMouseTouchId, x, y);
            return EM_TRUE;
        default: return EM_FALSE;
    }
}

EM_BOOL on_focus_event(int type, const EmscriptenFocusEvent*, void* user) {
    canvas_of(user).on_focus(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

EM_BOOL on_visibility_event(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    canvas_of(user).on_visibility(e->hidden != 0);
    return EM_FALSE;
}

EM_BOOL on_orientation_event(int, const EmscriptenOrientationChangeEvent* e, void* user) {
    canvas_of(user).on_orientation(e->orientationIndex);
    return EM_FALSE;
}

// The event describes the browser window, not the canvas, so its sizes go unused and on_resize()
// measures the canvas itself.
EM_BOOL on_resize_event(int, const EmscriptenUiEvent*, void* user) {
    canvas_of(user).on_resize();
    return EM_FALSE;
}

EM_BOOL on_key_event(int, const EmscriptenKeyboardEvent* e, void* user) {
    // Shift is left out of the modifiers because it takes part in ordinary typing: the key text
    // already holds the capital letter.
    return canvas_of(user).on_key(e->key, e->ctrlKey || e->metaKey || e->altKey) ? EM_TRUE : EM_FALSE;
}

// Code points in a UTF-8 text (lead bytes counted).
int code_points(const char* s) {
    int n = 0;
    // Continuation bytes have the form 10xxxxxx, so masking with 0xC0 leaves 0x80 and adds 0. The
    // bytes C3 A9, one accented letter, count as 1, and "Shift" counts as 5.
    for (; *s != '\0'; ++s) n += (static_cast<unsigned char>(*s) & 0xC0) != 0x80;
    return n;
}

}  // namespace

bool WebCanvas::open(const std::string& selector, std::string& error) {
    // Has to run before selector_ changes, since close() takes the handlers off the canvas that
    // selector_ names.
    close();
    selector_ = selector;
    const char* target = selector_.c_str();
    double css_w = 0, css_h = 0;
    // Asked only to learn whether the element exists; on_resize() measures it again for the
    // buffer.
    if (emscripten_get_element_css_size(target, &css_w, &css_h) != EMSCRIPTEN_RESULT_SUCCESS) {
        error = "the page has no canvas " + selector_;
        return false;
    }
    // Gives the buffer its size before the context is made, and fills size_ before the first touch
    // can arrive.
    on_resize();

    EmscriptenWebGLContextAttributes attributes;
    // Fills the whole struct with emscripten's defaults, so attributes not named below still have
    // defined values.
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    // With an alpha channel the browser would blend the page behind the canvas into the picture.
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    // Multisampling costs four times the fill, which a software rasteriser
    // (and a phone's battery) pays in full; at 2 pixels per CSS pixel and
    // more the edges are fine enough without it.
    attributes.antialias = emscripten_get_device_pixel_ratio() < 2.0 ? EM_TRUE : EM_FALSE;
    // Code that needs a WebGL extension has to enable it by name.
    attributes.enableExtensionsByDefault = EM_FALSE;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context(target, &attributes);
    // Handles are positive; 0 or a negative result is a failure. No handler is registered yet, so
    // there is nothing to take back.
    if (context <= 0) {
        error = "this browser offers no WebGL 2 on " + selector_;
        return false;
    }
    emscripten_webgl_make_context_current(context);
    context_ = context;

    // `this` comes back to the handlers as `user`. EM_TRUE asks for the capture phase, in which a
    // listener runs before those waiting for the event to bubble up.
    emscripten_set_touchstart_callback(target, this, EM_TRUE, on_touch);
    emscripten_set_touchmove_callback(target, this, EM_TRUE, on_touch);
    emscripten_set_touchend_callback(target, this, EM_TRUE, on_touch);
    emscripten_set_touchcancel_callback(target, this, EM_TRUE, on_touch);
    emscripten_set_mousedown_callback(target, this, EM_TRUE, on_mouse);
    // Moves and releases on the whole window, so a drag that leaves the
    // canvas still ends.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_mouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_mouse);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_focus_event);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_focus_event);
    emscripten_set_visibilitychange_callback(this, EM_TRUE, on_visibility_event);
    emscripten_set_orientationchange_callback(this, EM_TRUE, on_orientation_event);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_resize_event);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, on_key_event);

    EmscriptenOrientationChangeEvent status;
    // The change event only reports later turns, so the starting orientation is asked for once.
    if (emscripten_get_orientation_status(&status) == EMSCRIPTEN_RESULT_SUCCESS) {
        on_orientation(status.orientationIndex);
    }
    // close() does its work only when this is set, so it waits until the context and the handlers
    // exist.
    open_ = true;
    return true;
}

void WebCanvas::close() {
    if (!open_) return;
    const char* target = selector_.c_str();
    // A null callback removes the handler. Every registration in open() needs its counterpart here
    // with the same target, or the browser could still call in with a pointer to an object that is
    // gone.
    emscripten_set_touchstart_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchmove_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchend_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_touchcancel_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousedown_callback(target, nullptr, EM_TRUE, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, nullptr);
    emscripten_set_orientationchange_callback(nullptr, EM_TRUE, nullptr);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    if (context_ > 0) emscripten_webgl_destroy_context(static_cast<EMSCRIPTEN_WEBGL_CONTEXT_HANDLE>(context_));
    context_ = 0;
    open_ = false;
}

void WebCanvas::poll(platform_sdl::InputEvents& out) {
    // A copy, because begin_frame() below changes the tracker's own list.
    const std::vector<platform_sdl::TouchPoint> touches = tracker_.touches();
    out = std::move(pending_);
    out.touches = touches;
    out.orientation = orientation_known_ ? orientation_ : orientation_from_shape(size_);
    // Moving from pending_ does not reset its plain flags and counters. Without this, a backspace
    // would be counted again in each following frame.
    pending_ = {};
    // What arrives from now on belongs to the next frame.
    tracker_.begin_frame();
}

void WebCanvas::on_press(std::int64_t id, double css_x, double css_y) {
    // Converted with the size valid at the time of the event; a later resize does not shift
    // touches already recorded.
    tracker_.press(id, to_drawable(size_, css_x, css_y));
}

void WebCanvas::on_move(std::int64_t id, double css_x, double css_y) {
    tracker_.move(id, to_drawable(size_, css_x, css_y));
}

void WebCanvas::on_release(std::int64_t id, double css_x, double css_y) {
    tracker_.release(id, to_drawable(size_, css_x, css_y));
}

void WebCanvas::on_cancel(std::int64_t id) { tracker_.cancel(id); }

void WebCanvas::on_focus(bool focused) {
    // Releases that happen while the page is away never come.
    if (!focused) tracker_.cancel_all();
    // Assigned as a pair, so when focus goes and returns within one frame only the later change is
    // reported. Touches cancelled in between stay cancelled.
    pending_.focus_gained = focused;
    pending_.focus_lost = !focused;
}

void WebCanvas::on_visibility(bool hidden) {
    if (hidden) tracker_.cancel_all();
    // The later change wins here too, as InputEvents promises for hidden and shown.
    pending_.hidden = hidden;
    pending_.shown = !hidden;
}

void WebCanvas::on_orientation(int emscripten_orientation_bit) {
    const auto o = orientation_from_type(emscripten_orientation_bit);
    // An unrecognised value makes poll() fall back to the canvas's shape; orientation_ keeps its
    // old value, unused until a known one arrives.
    orientation_known_ = o.has_value();
    if (o) orientation_ = *o;
}

void WebCanvas::on_resize() {
    double css_w = 0, css_h = 0;
    emscripten_get_element_css_size(selector_.c_str(), &css_w, &css_h);
    const CanvasSize next = size_for(css_w, css_h, emscripten_get_device_pixel_ratio());
    // Setting a canvas's size clears it, even to the same numbers, so it is done only when the
    // buffer really changes.
    if (next.width != size_.width || next.height != size_.height) {
        emscripten_set_canvas_element_size(selector_.c_str(), next.width, next.height);
        pending_.resized = true;
    }
    // Stored even when the buffer stayed the same, as the CSS size can change alone: 100 CSS
    // pixels at ratio 2 and 200 at ratio 1 both give 200 pixels, yet to_drawable() must scale by 2
    // and by 1.
    size_ = next;
}

// True means the key was used and the browser should not act on it. With text input off, or with a
// modifier held, shortcuts such as reload keep working.
bool WebCanvas::on_key(const char* key, bool with_modifier) {
    if (!text_input_ || with_modifier) return false;
    if (std::strcmp(key, "Backspace") == 0) {
        ++pending_.backspaces;
        return true;
    }
    if (std::strcmp(key, "Enter") == 0) {
        pending_.enter = true;
        return true;
    }
    // A printable key names its character; others are words ("Shift", "F5").
    if (code_points(key) != 1) return false;
    // Appended whole, so a character of several UTF-8 bytes is not split.
    pending_.text_typed += key;
    return true;
}

}  // namespace ga::platform_web
