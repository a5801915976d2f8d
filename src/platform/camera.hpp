// Cameras. A camera looks along its object's local +z axis, +x right, +y up.
// Screen points are pixels with the origin at the bottom left, y up; the
// third component is the depth in world units in front of the camera.
#pragma once

#include "platform/maths.hpp"
#include "platform/objects.hpp"

namespace ga {

class Scene;

// How a camera sees on a screen of a given shape: where its eye is, which
// way it looks and its vertical field of view. For most screens that is the
// camera object's own placement and `fieldOfView`; see Camera::fitAspect.
struct CameraLens {
    Vec3 position;
    Quat rotation;
    float fov_y_deg = 60.0f;
};

// The lens fit for windows narrower than `fit_aspect`, on its own for
// tests: keep the horizontal view that fit_aspect shows at `fit_distance`
// in front of the camera, first by widening the vertical field of view up
// to `max_fov_deg`, then by moving the eye back along the view axis. The
// result changes continuously with the aspect, so resizing a window never
// makes the view jump. fit_aspect <= 0 turns the fit off.
struct LensFit {
    float fov_y_deg;
    float pull_back;  // world units behind the camera object, along its view axis
};
LensFit fit_lens(float fov_y_deg, float fit_aspect, float max_fov_deg, float fit_distance, float aspect);

class Camera : public Component {
public:
    static constexpr std::string_view kTypeName = "Camera";

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 300.0f;
    bool main = false;  // the scene's main camera
    Color background{0.45f, 0.7f, 0.95f, 1.0f};
    // Screens narrower than fitAspect (width / height) see as much across
    // as that aspect does: at `fitDistance` world units in front of the
    // camera the view is exactly as wide. The vertical field of view widens
    // up to `maxFieldOfView`, then the eye moves back along the view axis
    // (up and back, for a camera looking down). 0 keeps `fieldOfView` on
    // every screen, as wider ones always do.
    float fitAspect = 0.0f;
    float maxFieldOfView = 60.0f;  // vertical, degrees
    float fitDistance = 10.0f;

    // The lens on a screen of `screen` pixels, and on the current screen.
    CameraLens lens(Vec2 screen) const;
    CameraLens lens() const;

    // Through lens(): what is drawn is what these map.
    Vec3 world_to_screen(const Vec3& world) const;
    Vec3 screen_to_world(const Vec3& screen) const;

    void visit_fields(FieldVisitor& v) override;
};

// The scene's active camera marked main (the first such); null when none.
Camera* main_camera(const Scene& scene);

}  // namespace ga
