// Physics: colliders, trigger volumes and rigid bodies.
//
// Colliders follow their objects (kinematic). In every fixed physics step,
// after on_physics_step, the engine finds which colliders started touching an
// active trigger volume and calls on_trigger_enter on the trigger's object's
// components: once when the overlap starts, again after it ended and began
// anew, never while the trigger's object is inactive. A trigger that becomes
// active while a collider already overlaps it reports that collider as
// entering in the next physics step. Two touching triggers are a contact for
// each of them.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/maths.hpp"
#include "platform/objects.hpp"

namespace ga {

class Collider : public Component {
public:
    static constexpr std::string_view kTypeName = "Collider";

    enum class Shape : std::uint8_t { box, sphere, capsule, cone };
    friend constexpr std::span<const std::string_view> names_of(Shape) { return kShapeNames; }

    // Scene data.
    Shape shape = Shape::box;
    Vec3 center{};                // offset in the object's local frame
    Vec3 size{1.0f, 1.0f, 1.0f};  // box edge lengths
    float radius = 0.5f;          // sphere, capsule, cone base
    float height = 2.0f;          // capsule (caps included), cone
    std::int32_t direction = 1;   // capsule/cone axis: 0 x, 1 y, 2 z
    bool isTrigger = false;
    bool isStatic = false;  // arena geometry that never moves

    void visit_fields(FieldVisitor& v) override;

protected:
    Collider() = default;  // the engine makes them (add_component)

private:
    static constexpr std::string_view kShapeNames[] = {"box", "sphere", "capsule", "cone"};
};

// A kinematic rigid body: it follows its object.
class RigidBody : public Component {
public:
    static constexpr std::string_view kTypeName = "RigidBody";

    Vec3 position() const;
    void visit_fields(FieldVisitor& v) override;

private:
    Vec3 dumped_position_{};  // refreshed for dumps
};

}  // namespace ga
