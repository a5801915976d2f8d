// Touches on the UI: clicks on buttons and focus of text fields.
//
// A touch that begins and ends over the same handler (the nearest enabled
// Button or InputField above the topmost touchable element, see UiTree::hit)
// is a click. A click on an interactable button queues it with the engine,
// which presses it in the next frame's UI step; a non-interactable button
// swallows the touch. A click on a text field focuses it; a touch that
// begins anywhere else, or Enter, unfocuses it. Cancelled touches click
// nothing. Touches are only read here: the game sees every one of them too.
//
// Lifetime: holds handles into the active scene and checks before every use
// that the scene is still the engine's active one, forgetting everything
// when it is not. That check needs route() (or focused()) to be called
// between any two engine frames, which the play loop does every frame.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/render_gl/ui_tree.hpp"
#include "platform/input.hpp"
#include "platform/objects.hpp"
#include "platform/ui.hpp"

namespace ga {
class Engine;
}

namespace ga::gfx {

class UiTouchRouter {
public:
    explicit UiTouchRouter(Engine& engine) : engine_(engine) {}

    // This frame's touches against the UI as laid out now (before the
    // engine runs the frame).
    void route(std::span<const Touch> touches, const UiTree& ui);

    // The focused field; null when none (or it went inactive or away).
    InputField* focused();
    // Typed UTF-8 text and backspaces go to the focused field: the
    // backspaces first (one frame seldom holds both, and their order within
    // it is not kept).
    void type(std::string_view utf8, int backspaces);
    void unfocus();

private:
    struct Press {
        std::int64_t touch_id;
        ComponentHandle handler;  // empty: began over no handler
    };
    bool same_scene();
    ComponentHandle handler_at(const UiTree& ui, Vec2 point) const;
    void focus(InputField& field);
    void adopt_focus_from_data(const UiTree& ui);

    Engine& engine_;
    const Scene* scene_ = nullptr;
    std::vector<Press> presses_;
    Handle<InputField> focused_;
};

}  // namespace ga::gfx
