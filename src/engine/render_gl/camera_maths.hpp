// The one camera mapping of the game, shared by the renderer (through its
// matrices) and the engine (touch picking, UI over world objects).
//
// A world point p has camera coordinates q = rotate(conjugate(rotation), p - position):
// +x right, +y up, +z forward (depth, world units in front of the camera).
// Its screen position in drawable pixels, origin bottom left, y up, is
//   sx = w/2 + (q.x / q.z) * (h/2) / tan(fov_y/2)
//   sy = h/2 + (q.y / q.z) * (h/2) / tan(fov_y/2)
// view_matrix and projection_matrix reproduce exactly that after the GL
// perspective divide and viewport transform; near maps to NDC z -1, far to +1.
#pragma once

#include "engine/render_gl/draw_list.hpp"
#include "engine/render_gl/mat4.hpp"
#include "platform/maths.hpp"

namespace ga::gfx {

// World to camera coordinates (see above).
Vec3 world_to_camera(const CameraView& camera, const Vec3& world);
Vec3 camera_to_world(const CameraView& camera, const Vec3& local);

// {sx, sy, depth}. depth <= 0 means the point is not in front of the camera
// and sx, sy are meaningless (infinite when depth is exactly 0).
Vec3 world_to_screen(const CameraView& camera, const Vec3& world, float width_px, float height_px);
// The world point at screen (screen.x, screen.y) and `screen.z` world units in
// front of the camera; the inverse of world_to_screen for any depth != 0.
Vec3 screen_to_world(const CameraView& camera, const Vec3& screen, float width_px, float height_px);

// World to camera coordinates as a matrix (a rigid transform).
Mat4 view_matrix(const CameraView& camera);
// Camera coordinates to GL clip space; aspect = width / height.
Mat4 projection_matrix(const CameraView& camera, float aspect);

}  // namespace ga::gfx
