// The game's one camera mapping between world points and screen points,
// shared by the engine (Camera::world_to_screen and back: touch steering,
// picking) and the renderer (its view and projection matrices reproduce it),
// so the point drawn under a pixel is the point a touch there finds.
//
// A camera at `position` turned by `rotation` looks along its local +z, +x
// right, +y up. A world point p has camera coordinates
//   q = rotate(conjugate(rotation), p - position)
// and screen coordinates (pixels, origin bottom left, y up; the third value
// is the depth q.z in world units in front of the camera)
//   f  = (h / 2) / tan(fov_y / 2)
//   sx = w / 2 + q.x / q.z * f
//   sy = h / 2 + q.y / q.z * f
// The way back multiplies by the depth last: x = (sx - w / 2) / f * depth.
// Seeded matches depend on these roundings (the touch point under the finger
// becomes a navigation destination), so the operations stay in this order.
#pragma once

#include "platform/maths.hpp"

namespace ga {

// World to camera coordinates (see above).
Vec3 world_to_camera(const Vec3& cam_pos, const Quat& cam_rot, const Vec3& world);
Vec3 camera_to_world(const Vec3& cam_pos, const Quat& cam_rot, const Vec3& local);

// {sx, sy, depth}. A depth <= 0 means the point is not in front of the
// camera and sx, sy mean nothing; at depth exactly 0 they are the screen's
// centre rather than infinite.
Vec3 project_to_screen(const Vec3& cam_pos, const Quat& cam_rot, float fov_y_deg, Vec2 screen, const Vec3& world);
// The world point under screen point (s.x, s.y) at depth s.z; the inverse of
// project_to_screen for any depth != 0.
Vec3 unproject_from_screen(const Vec3& cam_pos, const Quat& cam_rot, float fov_y_deg, Vec2 screen, const Vec3& s);

}  // namespace ga
