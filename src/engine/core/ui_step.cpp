/*
 * Turns touches and typing into button presses and text field edits. run() is the frame's path: it
 * edits the focused field, routes touches against a tree laid out on demand, and presses the
 * collected buttons last. route() only collects clicks in pressing_, so no button call runs while
 * touches are still being matched. Focus lives both in focused_ and in the field's own flag, and
 * focus(), unfocus() and focused() keep the two together.
 */
#include "engine/core/ui_step.hpp"

#include <algorithm>

#include "platform/scenes.hpp"

namespace ga {

const UiTree& UiStep::lay_out(const Scene& scene, Vec2 screen_px) {
    tree_.build(scene, screen_px);
    adopt_focus_from_data();
    return tree_;
}

// One layout per step at most, made the first time a touch needs it.
const UiTree& UiStep::layout_for_touches(const Scene& scene, Vec2 screen_px) {
    if (!laid_out_this_step_) {
        lay_out(scene, screen_px);
        laid_out_this_step_ = true;
    }
    return tree_;
}

void UiStep::scene_changed() {
    // Handles into a scene that is gone must not even be read: drop them
    // while it still stands.
    presses_.clear();
    focused_ = Handle<InputField>{};
    queued_.clear();
    tree_.clear();
}

ComponentHandle UiStep::handler_at(const UiTree& ui, Vec2 point) const {
    const UiHit hit = ui.hit(point);
    if (hit.handler == nullptr) return {};
    // On an object with both, the Button wins and touches do not reach the field.
    if (Button* b = enabled_component<Button>(*hit.handler)) return ComponentHandle(b);
    return ComponentHandle(enabled_component<InputField>(*hit.handler));
}

void UiStep::focus(InputField& field) {
    if (InputField* old = focused(); old != nullptr && old != &field) old->focused = false;
    field.focused = true;
    focused_ = Handle<InputField>(&field);
}

void UiStep::unfocus() {
    if (InputField* f = focused()) f->focused = false;
    focused_ = Handle<InputField>{};
}

InputField* UiStep::focused() {
    InputField* f = focused_.get();
    // Asking also cleans up: a field found switched off loses its flag here, so a later layout
    // does not adopt it again when it comes back.
    if (f != nullptr && (!f->enabled() || !f->object().active_in_hierarchy())) {
        f->focused = false;
        focused_ = Handle<InputField>{};
        return nullptr;
    }
    return f;
}

// A scene may start with a field focused (or game code may focus one); it
// then takes typing like one the player clicked.
void UiStep::adopt_focus_from_data() {
    if (focused() != nullptr) return;
    for (const UiElement& e : tree_.elements()) {
        InputField* f = enabled_component<InputField>(*e.object);
        if (f != nullptr && f->focused) {
            focus(*f);
            return;
        }
    }
}

void UiStep::run(const Scene& scene, Vec2 screen_px, std::span<const Touch> touches, const TypedText& typed) {
    laid_out_this_step_ = false;

    if (!typed.empty()) {
        // Focus set by data is only noticed during a layout, so without this one the frame's
        // typing would be lost.
        if (focused() == nullptr) layout_for_touches(scene, screen_px);  // a field focused by data takes it
        if (InputField* f = focused()) {
            for (int i = 0; i < typed.backspaces; ++i) f->backspace();
            if (!typed.utf8.empty()) f->type_text(typed.utf8);
        }
        if (typed.submit) unfocus();
    }

    // pressing_ was emptied at the end of the last run, so the swap leaves queued_ empty. A click
    // queued by a button's call during this run lands there and waits for the next.
    pressing_.swap(queued_);
    for (const Touch& t : touches) {
        if (t.phase == TouchPhase::began || t.phase == TouchPhase::ended) {
            route(t, layout_for_touches(scene, screen_px));
        } else if (t.phase == TouchPhase::cancelled) {
            std::erase_if(presses_, [&](const Press& p) { return p.touch_id == t.id; });
        }
    }

    // Each handle is looked up just before its press, as an earlier press may have removed the
    // button.
    for (Handle<Button>& b : pressing_)
        if (Button* button = b.get()) button->press();
    pressing_.clear();
}

void UiStep::route(const Touch& t, const UiTree& ui) {
    auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.touch_id == t.id; });
    if (t.phase == TouchPhase::began) {
        const ComponentHandle h = handler_at(ui, t.position);
        if (InputField* f = focused(); f != nullptr && h.get() != f) unfocus();
        if (press != presses_.end()) {
            press->handler = h;
        } else {
            presses_.push_back({t.id, h});
        }
        return;
    }
    // Ended.
    if (press == presses_.end()) return;
    // Copied before the erase, which destroys the entry. If touch 7 began on button A and ends
    // over button B, its entry goes and nothing is clicked.
    const ComponentHandle began_on = press->handler;
    presses_.erase(press);
    Component* target = began_on.get();
    if (target == nullptr || !(handler_at(ui, t.position) == began_on)) return;
    if (target->type_id() == type_id_of<Button>()) {
        auto* button = static_cast<Button*>(target);
        if (button->interactable) pressing_.emplace_back(button);
    } else if (target->type_id() == type_id_of<InputField>()) {
        focus(*static_cast<InputField*>(target));
    }
}

}  // namespace ga
