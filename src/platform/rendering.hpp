// Renderers: a procedural mesh with its own material colour.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/maths.hpp"
#include "platform/objects.hpp"

namespace ga {

class Renderer : public Component {
public:
    static constexpr std::string_view kTypeName = "Renderer";

    // Unit primitives (sizes: see the renderer backend).
    enum class Mesh : std::uint8_t { box, sphere, capsule, cylinder, cone, plane, torus };
    friend constexpr std::span<const std::string_view> names_of(Mesh) { return kMeshNames; }

    // Scene data.
    Mesh mesh = Mesh::box;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};  // the renderer's own material colour
    Vec3 meshOffset{};                    // mesh placement inside the object
    Vec3 meshScale{1.0f, 1.0f, 1.0f};
    Vec3 meshRotation{};                  // Euler degrees

    Color material_color() const { return color; }
    void set_material_color(const Color& c) { color = c; }

    void visit_fields(FieldVisitor& v) override;

private:
    static constexpr std::string_view kMeshNames[] = {"box", "sphere", "capsule", "cylinder", "cone", "plane", "torus"};
};

// The renderers of `root`'s own object and of all its active descendants
// (an inactive descendant and everything under it are left out), the
// object's own first, then depth-first in child order.
void collect_renderers(Object& root, std::vector<Renderer*>& out);

}  // namespace ga
