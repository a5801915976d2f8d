// Navigation: a navigation mesh rebuilt at run time from the placed arena's
// geometry, nearest-point queries, and agents that walk on the mesh.
//
// Area types: 0 is the ordinary walkable floor; an area mask has bit (1 << a)
// for every area type a it accepts. Geometry comes from the non-trigger
// colliders of objects that carry a NavMeshArea (or lie under one): area -1
// marks solid obstacles, which are carved out of the floor.
#pragma once

#include <optional>

#include "platform/maths.hpp"
#include "platform/objects.hpp"

namespace ga {

class Scene;

class NavMeshArea : public Component {
public:
    static constexpr std::string_view kTypeName = "NavMeshArea";
    static constexpr std::int32_t kNotWalkable = -1;
    std::int32_t area = 0;
    void visit_fields(FieldVisitor& v) override;
};

class NavMeshSurface : public Component {
public:
    static constexpr std::string_view kTypeName = "NavMeshSurface";

    float agentRadius = 0.3f;
    float agentHeight = 1.2f;
    float maxClimb = 0.25f;
    float maxSlope = 45.0f;
    float cellSize = 0.15f;

    // Rebuilds the scene's navigation mesh from the arena geometry now in the
    // scene. Returns false (and logs one line) when nothing walkable is found.
    bool build_navmesh();
    void visit_fields(FieldVisitor& v) override;
};

// Nearest mesh point to p within max_distance, on a polygon whose area type
// is in area_mask; nullopt when none (or when no mesh was built).
std::optional<Vec3> nav_nearest_point(Scene& scene, const Vec3& p, float max_distance, std::uint32_t area_mask);

class NavMeshAgent : public Component {
public:
    static constexpr std::string_view kTypeName = "NavMeshAgent";

    // Scene data.
    float speed = 3.5f;         // units per second
    float acceleration = 8.0f;  // units per second squared
    float radius = 0.3f;
    float height = 1.2f;
    float angularSpeed = 360.0f;  // degrees per second the agent turns its object toward its motion
    bool updateRotation = true;

    // Sends the agent toward a point; false when the point is not near the mesh.
    virtual bool set_destination(const Vec3& target) = 0;
    // A move request that the crowd has not served yet.
    virtual bool path_pending() const = 0;
    // The point last asked for.
    virtual Vec3 destination() const = 0;
    virtual Vec3 velocity() const = 0;
    virtual void set_speed(float s) = 0;
    virtual void set_acceleration(float a) = 0;
    // Moves the agent (and its object) to a point at once.
    virtual void warp(const Vec3& position) = 0;

    void visit_fields(FieldVisitor& v) override;

protected:
    NavMeshAgent() = default;  // the engine makes them (add_component)
};

}  // namespace ga
