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
    enum class Mesh : std::uint8_t { box, sphere, capsule, cylinder, cone, plane, torus, star, crown };
    friend constexpr std::span<const std::string_view> names_of(Mesh) { return kMeshNames; }

    // Scene data.
    Mesh mesh = Mesh::box;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};  // the renderer's own material colour
    Vec3 meshOffset{};                    // mesh placement inside the object
    Vec3 meshScale{1.0f, 1.0f, 1.0f};
    Vec3 meshRotation{};  // Euler degrees

    Color material_color() const { return color; }
    void set_material_color(const Color& c) { color = c; }

    void visit_fields(FieldVisitor& v) override;

private:
    static constexpr std::string_view kMeshNames[] = {"box",   "sphere", "capsule", "cylinder", "cone",
                                                      "plane", "torus",  "star",    "crown"};
};

// What every particle emitter shares: its settings and the bursts asked
// of it. The world's emitter and the canvas's (platform/ui.hpp) follow the
// same rules, in their own units: while the component is enabled on an
// active object it emits `rate` particles a second, and every emit_burst()
// adds `burst` of them at once. Each starts `radius` out from the emitter's
// origin in a random direction and flies on that way at between half and
// all of `speed`, falls under `gravity`, and lives 75 % to 100 % of
// `lifetime`, shrinking to 40 % of `size` and fading out over the second
// half of its life. A particle keeps the colour and size the emitter had
// when it left, so changing them only affects later ones.
//
// Particles are pictures only: the renderer simulates them, as it draws,
// with a random generator of each emitter's own, so they never change what
// a seeded match does, and nothing simulates them where nothing is drawn
// (headless runs). Bursts asked for while the emitter is not drawn (its
// object switched off, no window) are dropped; those of the frame in which
// it first shows are kept.
class ParticleSpray : public Component {
public:
    float rate = 0.0f;        // particles a second; 0 for bursts only
    std::int32_t burst = 16;  // particles per emit_burst()
    float lifetime = 0.6f;    // seconds
    float speed = 2.0f;       // units a second, at the start
    float size = 0.12f;       // units across, at the start
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float gravity = 0.0f;  // units a second squared, downward
    float radius = 0.0f;   // units from the origin where particles start

    // Asks for one burst, emitted when the emitter is next drawn.
    void emit_burst();
    // Bursts asked for since the component was made, and those of one frame
    // (Services::time().frame), for the renderer.
    std::uint32_t bursts_requested() const { return bursts_; }
    std::uint32_t bursts_requested_in_frame(std::uint64_t frame) const {
        return frame == burst_frame_ ? bursts_in_frame_ : 0;
    }

    void visit_fields(FieldVisitor& v) override;

private:
    std::uint32_t bursts_ = 0;
    std::uint64_t burst_frame_ = 0;
    std::uint32_t bursts_in_frame_ = 0;
};

// A spray of small round particles in the world, facing the camera, from
// the object's world position. Units are world units.
class ParticleEmitter : public ParticleSpray {
public:
    static constexpr std::string_view kTypeName = "ParticleEmitter";
};

// The renderers of `root`'s own object and of all its active descendants
// (an inactive descendant and everything under it are left out), the
// object's own first, then depth-first in child order.
void collect_renderers(Object& root, std::vector<Renderer*>& out);

}  // namespace ga
