// The renderer's side of the game's one camera mapping
// (engine/core/camera_projection.hpp): the same mapping for a CameraView, and
// the view and projection matrices that reproduce it after the GL
// perspective divide and viewport transform; near maps to NDC z -1, far to +1.
#pragma once

#include "engine/render_gl/draw_list.hpp"
#include "engine/render_gl/mat4.hpp"
#include "platform/maths.hpp"

namespace ga::gfx {

// World to camera coordinates: +x right, +y up, +z forward (depth).
Vec3 world_to_camera(const CameraView& camera, const Vec3& world);
Vec3 camera_to_world(const CameraView& camera, const Vec3& local);

// {sx, sy, depth} in drawable pixels, origin bottom left. depth <= 0 means
// the point is not in front of the camera and sx, sy are meaningless.
Vec3 world_to_screen(const CameraView& camera, const Vec3& world, float width_px, float height_px);
// The world point at screen (screen.x, screen.y) and `screen.z` world units in
// front of the camera; the inverse of world_to_screen for any depth != 0.
Vec3 screen_to_world(const CameraView& camera, const Vec3& screen, float width_px, float height_px);

// World to camera coordinates as a matrix (a rigid transform).
Mat4 view_matrix(const CameraView& camera);
// Camera coordinates to GL clip space; aspect = width / height.
Mat4 projection_matrix(const CameraView& camera, float aspect);

}  // namespace ga::gfx
