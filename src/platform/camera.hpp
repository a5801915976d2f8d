// Cameras. A camera looks along its object's local +z axis, +x right, +y up.
// Screen points are pixels with the origin at the bottom left, y up; the
// third component is the depth in world units in front of the camera.
#pragma once

#include "platform/maths.hpp"
#include "platform/objects.hpp"

namespace ga {

class Scene;

class Camera : public Component {
public:
    static constexpr std::string_view kTypeName = "Camera";

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 300.0f;
    bool main = false;          // the scene's main camera
    Color background{0.45f, 0.7f, 0.95f, 1.0f};

    Vec3 world_to_screen(const Vec3& world) const;
    Vec3 screen_to_world(const Vec3& screen) const;

    void visit_fields(FieldVisitor& v) override;
};

// The scene's active camera marked main (the first such); null when none.
Camera* main_camera(const Scene& scene);

}  // namespace ga
