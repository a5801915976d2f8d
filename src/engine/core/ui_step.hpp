// The frame's UI step: typing, touches and clicks on the UI of the active
// scene, run by Engine::run_frame after the physics steps and before the
// per-frame steps. The window, `script`, `simulate` and the benchmarks all
// reach the UI through it, so a touch does the same everywhere.
//
// Rules, in the order the step applies them each frame:
// - Typed text and backspaces go to the focused text field (backspaces
//   first: one frame seldom holds both, and their order within it is not
//   kept); Enter ("submit") then unfocuses it. Typing comes before the
//   frame's touches, so it reaches the field that was focused as it was typed.
// - A touch that begins and ends over the same handler (the nearest enabled
//   Button or InputField above the topmost touchable element, see
//   UiTree::hit) is a click; leaving the handler and coming back still
//   clicks. Cancelled touches, and touches that end elsewhere, click nothing.
//   A click on a text field focuses it; a touch that begins anywhere else
//   unfocuses it. A button that is not interactable swallows its touches.
// - Clicks are pressed last: first those queued since the last step (a
//   script's `press`), in order, then this frame's, in the order their
//   touches ended. A press of a button that has gone inactive or can no
//   longer be pressed does nothing (Button::press).
// Touches are only read here: game code sees every one of them too.
//
// Layout happens on demand: the step lays the UI out only in a frame where a
// touch begins or ends or text is typed, so frames without UI input cost no
// layout; lay_out() gives a fresh layout for drawing and dumps.
//
// Lifetime: owned by the engine, which calls scene_changed() before it lets
// go of a scene; everything held here points into the active scene.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/ui_tree.hpp"
#include "platform/input.hpp"
#include "platform/objects.hpp"
#include "platform/ui.hpp"

namespace ga {

// One frame's typing, as a keyboard (or a phone's) delivers it.
struct TypedText {
    std::string utf8;     // typed text, UTF-8
    int backspaces = 0;   // key repeats included
    bool submit = false;  // Enter: typing is done
    bool empty() const { return utf8.empty() && backspaces == 0 && !submit; }
    void clear() {
        utf8.clear();
        backspaces = 0;
        submit = false;
    }
};

class UiStep {
public:
    // The step itself; `scene` is the active scene laid out on `screen_px`.
    void run(const Scene& scene, Vec2 screen_px, std::span<const Touch> touches, const TypedText& typed);

    // The UI of `scene` laid out now, for drawing and dumps. Also takes up a
    // field that scene data or game code marked focused.
    const UiTree& lay_out(const Scene& scene, Vec2 screen_px);

    // A press of `button` in the next step, as a click would make it.
    void queue_click(Button& button) { queued_.emplace_back(&button); }
    // Forgets the queued presses (a full-screen ad took the frame's clicks).
    void drop_queued_clicks() { queued_.clear(); }

    // The focused field; null when none (or it went inactive or away).
    InputField* focused();

    // Forgets presses, focus and queued clicks: their scene is going.
    void scene_changed();

private:
    struct Press {
        std::int64_t touch_id;
        ComponentHandle handler;  // empty: began over no handler
    };
    const UiTree& layout_for_touches(const Scene& scene, Vec2 screen_px);
    ComponentHandle handler_at(const UiTree& ui, Vec2 point) const;
    void route(const Touch& t, const UiTree& ui);
    void focus(InputField& field);
    void unfocus();
    void adopt_focus_from_data();

    UiTree tree_;
    bool laid_out_this_step_ = false;
    std::vector<Press> presses_;
    Handle<InputField> focused_;
    std::vector<Handle<Button>> queued_;
    // Swapped with queued_ every step, so a frame allocates nothing for it.
    std::vector<Handle<Button>> pressing_;
};

}  // namespace ga
