/*
 * Hands the fields of the UI components to a FieldVisitor by name, and runs the behaviour of
 * buttons, animators and text fields. A button press walks its bound calls in order; a call that
 * fails is logged and the next one still runs. An animator works out its pose from the time it is
 * given and a base kept from its first call, not from the previous frame. Typing and backspace
 * both edit a field's UTF-8 text by code point.
 */
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/core/scene_impl.hpp"
#include "platform/fields.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"

namespace ga {

void Canvas::visit_fields(FieldVisitor& v) {
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("sortOrder", sortOrder);
}

void UiRect::visit_fields(FieldVisitor& v) {
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("pivot", pivot);
    v("anchoredPosition", anchoredPosition, FieldLimit::position);
    v("sizeDelta", sizeDelta, FieldLimit::size);
}

void Image::visit_fields(FieldVisitor& v) {
    v("sprite", sprite);
    v("overrideSprite", overrideSprite);
    v("color", color);
    v("raycastTarget", raycastTarget);
}

void UiParticleEmitter::visit_fields(FieldVisitor& v) {
    ParticleSpray::visit_fields(v);
    v("sprite", sprite);
}

void Button::visit_fields(FieldVisitor& v) {
    v("interactable", interactable);
    v("image", image);
    v("calls", calls);
}

void Button::press() {
    // Tested at press time as well as at the click, because an earlier press in the same frame may
    // have switched this button off.
    if (!interactable || !enabled() || !object().active_in_hierarchy()) return;
    // By index: a call may bind further calls (nothing does today), and a
    // range loop would not survive that.
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const ButtonCall& call = calls[i];
        Component* t = call.target.get();
        if (call.operation.empty() || !call.target.is_set()) continue;  // bound to nothing
        if (!t) {
            services().log().error("button \"" + object().path() + "\": the target of \"" + call.operation +
                                   "\" is gone");
            continue;
        }
        // A cross-cast: it gives null when the component's class does not also derive from
        // Operable, and that case shares its message with a refused operation.
        auto* op = dynamic_cast<Operable*>(t);
        if (!op || !op->invoke(call.operation, call.arguments)) {
            services().log().error("button \"" + object().path() + "\": " + std::string(t->type_name()) +
                                   " has no operation \"" + call.operation + "\" taking these arguments");
        }
    }
}

void Animator::visit_fields(FieldVisitor& v) {
    v("animation", animation);
    v("speed", speed);
    v("amount", amount);
    v("holdPosition", holdPosition, FieldLimit::position);
    v("holdRotation", holdRotation);
}

namespace {
bool same_bits(const Vec3& a, const Vec3& b) {
    return std::bit_cast<std::uint32_t>(a.x) == std::bit_cast<std::uint32_t>(b.x) &&
           std::bit_cast<std::uint32_t>(a.y) == std::bit_cast<std::uint32_t>(b.y) &&
           std::bit_cast<std::uint32_t>(a.z) == std::bit_cast<std::uint32_t>(b.z);
}
}  // namespace

void Animator::animate(float time) {
    Object& o = object();
    // Kept once, before the first write to the object, so pulse and bob swing around the starting
    // pose and do not build on their own output.
    if (!has_base_) {
        base_position_ = o.local_position();
        base_scale_ = o.local_scale();
        has_base_ = true;
    }
    // speed counts cycles per unit of time: at speed 0.5 and time 0.5 the phase is a quarter turn
    // (about 1.571) with sine 1, so a pulse with amount 0.1 scales to 1.1 times the base.
    const float phase = time * speed * 6.2831853f;
    switch (animation) {
        case Motion::pulse: o.set_local_scale(base_scale_ * (1.0f + amount * std::sin(phase))); break;
        case Motion::bob: o.set_local_position(base_position_ + Vec3{0.0f, amount * std::sin(phase), 0.0f}); break;
        case Motion::spin: o.set_local_rotation(axis_angle(kWorldUp, phase)); break;
        case Motion::hold:
            // Compared bit for bit: -0 and 0 give different quaternions.
            if (!has_hold_rotation_ || !same_bits(holdRotation, hold_rotation_degrees_)) {
                hold_rotation_ = from_euler_degrees(holdRotation);
                hold_rotation_degrees_ = holdRotation;
                has_hold_rotation_ = true;
            }
            o.set_local_position(holdPosition);
            o.set_local_rotation(hold_rotation_);
            break;
    }
}

void Label::visit_fields(FieldVisitor& v) {
    v("text", text);
    v("fontSize", fontSize);
    v("color", color);
    v("alignment", alignment);
}

void WorldLabel::visit_fields(FieldVisitor& v) {
    v("text", text);
    v("height", height);
    v("color", color);
}

void InputField::visit_fields(FieldVisitor& v) {
    v("text", text);
    v("placeholder", placeholder);
    v("characterLimit", characterLimit);
    v("focused", focused);
}

namespace {
// Continuation bytes have the form 10xxxxxx, so counting the other bytes counts code points: 61 C3
// A9 gives 2.
std::size_t code_points(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}
}  // namespace

void InputField::type_text(std::string_view utf8) {
    // Whole code points only, up to the limit.
    std::size_t i = 0;
    while (i < utf8.size()) {
        std::size_t len = 1;
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead >= 0xF0) len = 4;
        else if (lead >= 0xE0)
            len = 3;
        else if (lead >= 0xC0)
            len = 2;
        // A sequence cut off by the end of the input is dropped; no part of it is kept for the
        // next call.
        if (i + len > utf8.size()) break;
        // A limit of zero or less means no limit.
        if (characterLimit > 0 && code_points(text) >= static_cast<std::size_t>(characterLimit)) break;
        // Control characters and DEL are left out but still stepped over, so the text after them
        // gets in.
        if (lead >= 0x20 && lead != 0x7F) text.append(utf8.substr(i, len));
        i += len;
    }
}

// Walks back from the last byte to the start of its code point: with 61 C3 A9, i goes from 2 to 1
// and the erase leaves 61.
void InputField::backspace() {
    if (text.empty()) return;
    std::size_t i = text.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
}

}  // namespace ga
