#include "engine/core/world_placement.hpp"

#include <cstddef>

namespace ga {

WorldPlacement world_placement(const Object& o) {
    const Object* parent = o.parent();
    if (!parent) return {o.local_position(), o.local_rotation(), o.local_scale()};
    // The chain from the parent up to the root; deeper ones than this take
    // the three separate walks.
    constexpr std::size_t kMaxDepth = 16;
    const Object* chain[kMaxDepth];
    std::size_t depth = 0;
    for (const Object* p = parent; p; p = p->parent()) {
        if (depth == kMaxDepth) return {o.position(), o.rotation(), o.lossy_scale()};
        chain[depth++] = p;
    }
    // Position as Object::transform_point builds it (innermost parent
    // first); rotation and scale as rotation() and lossy_scale() (root first).
    WorldPlacement out;
    out.position = o.local_position();
    for (std::size_t i = 0; i < depth; ++i) {
        const Object& p = *chain[i];
        out.position = rotate(p.local_rotation(), scale(p.local_scale(), out.position)) + p.local_position();
    }
    out.rotation = chain[depth - 1]->local_rotation();
    out.scale = chain[depth - 1]->local_scale();
    for (std::size_t i = depth - 1; i-- > 0;) {
        out.rotation = out.rotation * chain[i]->local_rotation();
        out.scale = scale(out.scale, chain[i]->local_scale());
    }
    out.rotation = out.rotation * o.local_rotation();
    out.scale = scale(out.scale, o.local_scale());
    return out;
}

}  // namespace ga
