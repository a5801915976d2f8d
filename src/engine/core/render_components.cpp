#include "platform/fields.hpp"
#include "platform/rendering.hpp"

namespace ga {

void Renderer::visit_fields(FieldVisitor& v) {
    v("mesh", mesh);
    v("color", color);
    v("meshOffset", meshOffset);
    v("meshScale", meshScale);
    v("meshRotation", meshRotation);
}

namespace {
void collect_below(Object& o, std::vector<Renderer*>& out) {
    for (Object* child : o.children()) {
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
