/*
 * Builds, multiplies and applies 4x4 transforms, and derives the matrix that carries normals. All
 * functions are pure: results are returned or written to the caller's array, and elements go
 * through at(row, col), which hides the column-major storage.
 */
#include "engine/render_gl/mat4.hpp"

#include <cmath>

namespace ga::gfx {

Mat4 mat4_identity() {
    Mat4 r{};
    r.at(0, 0) = r.at(1, 1) = r.at(2, 2) = r.at(3, 3) = 1.0f;
    return r;
}

Mat4 operator*(const Mat4& a, const Mat4& b) {
    // The product is built in a separate matrix, so a = a * b works.
    Mat4 r{};
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k) sum += a.at(row, k) * b.at(k, col);
            r.at(row, col) = sum;
        }
    }
    return r;
}

Mat4 mat4_trs(const Vec3& translation, const Quat& rotation, const Vec3& scale) {
    // Each column is the image of one local axis, rotated and then stretched by that axis's scale,
    // so scaling happens before rotation. With no rotation and scale (2, 1, 1), the first column
    // is (2, 0, 0).
    const Vec3 x = rotate(rotation, {1, 0, 0}) * scale.x;
    const Vec3 y = rotate(rotation, {0, 1, 0}) * scale.y;
    const Vec3 z = rotate(rotation, {0, 0, 1}) * scale.z;
    Mat4 r{};
    r.at(0, 0) = x.x;
    r.at(1, 0) = x.y;
    r.at(2, 0) = x.z;
    r.at(0, 1) = y.x;
    r.at(1, 1) = y.y;
    r.at(2, 1) = y.z;
    r.at(0, 2) = z.x;
    r.at(1, 2) = z.y;
    r.at(2, 2) = z.z;
    r.at(0, 3) = translation.x;
    r.at(1, 3) = translation.y;
    r.at(2, 3) = translation.z;
    r.at(3, 3) = 1.0f;
    return r;
}

Vec3 transform_point(const Mat4& m, const Vec3& p) {
    return {m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
            m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
            m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3)};
}

Vec3 transform_direction(const Mat4& m, const Vec3& d) {
    return {m.at(0, 0) * d.x + m.at(0, 1) * d.y + m.at(0, 2) * d.z,
            m.at(1, 0) * d.x + m.at(1, 1) * d.y + m.at(1, 2) * d.z,
            m.at(2, 0) * d.x + m.at(2, 1) * d.y + m.at(2, 2) * d.z};
}

Vec3 translation_of(const Mat4& m) { return {m.at(0, 3), m.at(1, 3), m.at(2, 3)}; }

// in and out must not overlap: out[0] is written before the later rows read in[0].
void transform_homogeneous(const Mat4& m, const float in[4], float out[4]) {
    for (int row = 0; row < 4; ++row) {
        out[row] = m.at(row, 0) * in[0] + m.at(row, 1) * in[1] + m.at(row, 2) * in[2] + m.at(row, 3) * in[3];
    }
}

void normal_matrix(const Mat4& m, float out[9]) {
    const float a = m.at(0, 0), b = m.at(0, 1), c = m.at(0, 2);
    const float d = m.at(1, 0), e = m.at(1, 1), f = m.at(1, 2);
    const float g = m.at(2, 0), h = m.at(2, 1), i = m.at(2, 2);
    // Cofactors: the inverse-transpose is the cofactor matrix over the determinant.
    const float c00 = e * i - f * h, c01 = -(d * i - f * g), c02 = d * h - e * g;
    const float c10 = -(b * i - c * h), c11 = a * i - c * g, c12 = -(a * h - b * g);
    const float c20 = b * f - c * e, c21 = -(a * f - c * d), c22 = a * e - b * d;
    // Expanding along the first row reuses its cofactors. For scale (2, 1, 1), det is 2, c00 is 1
    // and c11 is 2, so the x factor becomes 0.5 and the y factor stays 1.
    const float det = a * c00 + b * c01 + c * c02;
    // Avoids dividing by a vanishing determinant. As det grows with the cube of a uniform scale,
    // scales well below 0.0001 also land here.
    if (std::fabs(det) < 1e-12f) {
        out[0] = a;
        out[1] = d;
        out[2] = g;
        out[3] = b;
        out[4] = e;
        out[5] = h;
        out[6] = c;
        out[7] = f;
        out[8] = i;
        return;
    }
    const float s = 1.0f / det;
    // Column-major: out[col * 3 + row] = cofactor(row, col) / det.
    out[0] = c00 * s;
    out[1] = c10 * s;
    out[2] = c20 * s;
    out[3] = c01 * s;
    out[4] = c11 * s;
    out[5] = c21 * s;
    out[6] = c02 * s;
    out[7] = c12 * s;
    out[8] = c22 * s;
}

}  // namespace ga::gfx
