/*
 * Settings are handed to a field visitor by name, bursts are counted per frame and in total, and
 * an object tree's renderers are gathered into one flat list.
 */
#include "platform/fields.hpp"
#include "platform/rendering.hpp"
#include "platform/scenes.hpp"

namespace ga {

void Renderer::visit_fields(FieldVisitor& v) {
    v("mesh", mesh);
    v("color", color);
    v("meshOffset", meshOffset, FieldLimit::position);
    v("meshScale", meshScale, FieldLimit::scale);
    v("meshRotation", meshRotation);
}

void ParticleSpray::emit_burst() {
    const std::uint64_t frame = services().time().frame;
    // The first burst of a new frame restarts the frame's count: two bursts in frame 7 and one in
    // frame 8 leave it at 1, with the total up by 3.
    if (frame != burst_frame_) {
        burst_frame_ = frame;
        bursts_in_frame_ = 0;
    }
    ++bursts_in_frame_;
    ++bursts_;
}

void ParticleSpray::visit_fields(FieldVisitor& v) {
    v("rate", rate);
    v("burst", burst);
    v("lifetime", lifetime);
    v("speed", speed, FieldLimit::non_negative);
    v("size", size, FieldLimit::size);
    v("color", color);
    v("gravity", gravity);
    v("radius", radius);
}

namespace {
void collect_below(Object& o, std::vector<Renderer*>& out) {
    for (Object* child : o.children()) {
        // An inactive child cuts off its whole subtree, even descendants whose own flag is on.
        if (!child->active_self()) continue;
        for (Renderer* r : child->get_components<Renderer>()) out.push_back(r);
        collect_below(*child, out);
    }
}
}  // namespace

void collect_renderers(Object& root, std::vector<Renderer*>& out) {
    out.clear();
    for (Renderer* r : root.get_components<Renderer>()) out.push_back(r);
    collect_below(root, out);
}

}  // namespace ga
