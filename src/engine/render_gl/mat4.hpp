// 4x4 matrices for the draw list: model transforms the engine builds and the
// view/projection matrices the renderer builds from a camera.
//
// Storage is column-major like OpenGL: m[col * 4 + row]. Points are column
// vectors, so `a * b` applies b first, then a.
#pragma once

#include "platform/maths.hpp"

namespace ga::gfx {

struct Mat4 {
    float m[16];

    float at(int row, int col) const { return m[col * 4 + row]; }
    float& at(int row, int col) { return m[col * 4 + row]; }
};

Mat4 mat4_identity();
Mat4 operator*(const Mat4& a, const Mat4& b);

// Translation, then rotation, then scale applied to a point in that order
// reversed: world = t + r * (s * local). Scale is per local axis.
Mat4 mat4_trs(const Vec3& translation, const Quat& rotation, const Vec3& scale = {1, 1, 1});

// The transformed point with w = 1, not divided by w.
Vec3 transform_point(const Mat4& m, const Vec3& p);
// The transformed direction (w = 0): translation ignored.
Vec3 transform_direction(const Mat4& m, const Vec3& d);
Vec3 translation_of(const Mat4& m);

// Full homogeneous product: out[0..3] = m * (x, y, z, w).
void transform_homogeneous(const Mat4& m, const float in[4], float out[4]);

// Inverse-transpose of the upper 3x3, column-major in out[9], for turning
// normals under non-uniform scale. A singular matrix (a zero scale) gives
// the upper 3x3 itself: whatever it draws is flat, so any normal will do.
void normal_matrix(const Mat4& m, float out[9]);

}  // namespace ga::gfx
