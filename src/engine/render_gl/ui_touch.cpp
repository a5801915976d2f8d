/*
 * Turns touches into button clicks and text field focus, and passes typed text to the focused
 * field. route() remembers in presses_ which handler each touch began over, and acts on release
 * only if the handler there is the same one. Focus lives both in focused_ and in the field's own
 * flag, which focus(), unfocus() and focused() change together. same_scene() must run before a
 * stored handle is read, because it drops those of a former scene.
 */
#include "engine/render_gl/ui_touch.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "platform/scenes.hpp"

namespace ga::gfx {
namespace {

// Matches the exact type id, which makes the static_cast valid; the first enabled match wins and
// null means none.
template <class T>
T* enabled_component(const Object& o) {
    for (Component* c : o.components())
        if (c->type_id() == type_id_of<T>() && c->enabled()) return static_cast<T*>(c);
    return nullptr;
}

}  // namespace

bool UiTouchRouter::same_scene() {
    const Scene* now = engine_.active_scene();
    if (now == scene_) return true;
    // Handles into a scene that is gone must not even be read.
    scene_ = now;
    presses_.clear();
    focused_ = Handle<InputField>{};
    return false;
}

ComponentHandle UiTouchRouter::handler_at(const UiTree& ui, Vec2 point) const {
    const UiHit hit = ui.hit(point);
    if (hit.handler == nullptr) return {};
    // A Button wins when the object also has an InputField.
    if (Button* b = enabled_component<Button>(*hit.handler)) return ComponentHandle(b);
    return ComponentHandle(enabled_component<InputField>(*hit.handler));
}

void UiTouchRouter::focus(InputField& field) {
    if (InputField* old = focused(); old != nullptr && old != &field) old->focused = false;
    field.focused = true;
    focused_ = Handle<InputField>(&field);
}

void UiTouchRouter::unfocus() {
    if (InputField* f = focused()) f->focused = false;
    focused_ = Handle<InputField>{};
}

InputField* UiTouchRouter::focused() {
    if (!same_scene()) return nullptr;
    InputField* f = focused_.get();
    if (f != nullptr && (!f->enabled() || !f->object().active_in_hierarchy())) {
        // Clearing the flag too keeps adopt_focus_from_data() from taking the field up again once
        // it returns.
        f->focused = false;
        focused_ = Handle<InputField>{};
        return nullptr;
    }
    return f;
}

// A scene may start with a field focused; it then takes typing like one
// the player clicked.
void UiTouchRouter::adopt_focus_from_data(const UiTree& ui) {
    if (focused() != nullptr) return;
    for (const UiElement& e : ui.elements()) {
        InputField* f = enabled_component<InputField>(*e.object);
        if (f != nullptr && f->focused) {
            focus(*f);
            return;
        }
    }
}

void UiTouchRouter::route(std::span<const Touch> touches, const UiTree& ui) {
    same_scene();
    adopt_focus_from_data(ui);
    for (const Touch& t : touches) {
        auto press = std::find_if(presses_.begin(), presses_.end(), [&](const Press& p) { return p.touch_id == t.id; });
        switch (t.phase) {
            case TouchPhase::began: {
                const ComponentHandle h = handler_at(ui, t.position);
                // Focus goes at the start of a touch elsewhere, but a touch on the focused field
                // itself keeps it.
                if (InputField* f = focused(); f != nullptr && h.get() != f) unfocus();
                if (press != presses_.end()) {
                    press->handler = h;
                } else {
                    presses_.push_back({t.id, h});
                }
                break;
            }
            case TouchPhase::ended: {
                if (press == presses_.end()) break;
                // Copied out first, as erase() invalidates press.
                const ComponentHandle began_on = press->handler;
                presses_.erase(press);
                Component* target = began_on.get();
                // target is null when the touch began over no handler or the component has since
                // gone.
                if (target == nullptr || !(handler_at(ui, t.position) == began_on)) break;
                if (target->type_id() == type_id_of<Button>()) {
                    auto* button = static_cast<Button*>(target);
                    // interactable is read at release, so a button that stops being interactable
                    // during the touch does not click.
                    if (button->interactable) engine_.queue_click(*button);
                } else if (target->type_id() == type_id_of<InputField>()) {
                    focus(*static_cast<InputField*>(target));
                }
                break;
            }
            case TouchPhase::cancelled:
                if (press != presses_.end()) presses_.erase(press);
                break;
            // Only the two end points count: sliding off a button and back still clicks it.
            case TouchPhase::moved:
            case TouchPhase::stationary:
                break;
        }
    }
}

void UiTouchRouter::type(std::string_view utf8, int backspaces) {
    InputField* f = focused();
    if (f == nullptr) return;
    for (int i = 0; i < backspaces; ++i) f->backspace();
    if (!utf8.empty()) f->type_text(utf8);
}

}  // namespace ga::gfx
