/*
 * Checks the matrix helpers by comparing each result with the same transform worked out another
 * way, mostly step by step on vectors. mat4_trs builds the matrices, and transform_point,
 * transform_direction and normal_matrix read them back. Tolerances absorb float rounding and are
 * loosest for the product, which chains two transforms.
 */
#include "engine/render_gl/mat4.hpp"

#include <gtest/gtest.h>

#include "support/vec_near.hpp"

namespace ga::gfx {
namespace {

TEST(Mat4, TrsScalesThenRotatesThenTranslates) {
    const Quat r = from_euler_degrees({30, -50, 10});
    const Vec3 t{2, -1, 4};
    const Vec3 s{2, 0.5f, 3};
    const Mat4 m = mat4_trs(t, r, s);
    const Vec3 p{0.3f, -1.2f, 0.8f};
    EXPECT_TRUE(test::vec_near(transform_point(m, p), t + rotate(r, scale(s, p)), 1e-5f));
    EXPECT_TRUE(test::vec_near(transform_direction(m, p), rotate(r, scale(s, p)), 1e-5f));
    EXPECT_TRUE(test::vec_near(translation_of(m), t, 1e-5f));
}

TEST(Mat4, ProductAppliesTheRightFactorFirst) {
    const Mat4 a = mat4_trs({1, 2, 3}, axis_angle({0, 1, 0}, 0.7f));
    const Mat4 b = mat4_trs({-4, 0, 1}, axis_angle({1, 0, 0}, -0.3f), {2, 2, 2});
    const Vec3 p{0.5f, 1, -2};
    EXPECT_TRUE(test::vec_near(transform_point(a * b, p), transform_point(a, transform_point(b, p)), 1e-4f));
    EXPECT_TRUE(test::vec_near(transform_point(mat4_identity() * a, p), transform_point(a, p), 1e-5f));
}

// Under non-uniform scale a normal must stay perpendicular to the surface,
// which plain model * normal does not do.
TEST(Mat4, NormalMatrixKeepsNormalsPerpendicularUnderNonUniformScale) {
    // Scaling the normal like a point would tilt it: (4, 0.5, 0) against the scaled tangent (4,
    // -0.5, 0) gives 15.75, not 0. The rotation cannot hide this, since it preserves dot products.
    const Mat4 m = mat4_trs({5, 0, 0}, from_euler_degrees({0, 40, 20}), {4, 0.5f, 1});
    float n[9];
    normal_matrix(m, n);
    const Vec3 normal{1, 1, 0};  // of the plane spanned by these tangents
    const Vec3 t1{1, -1, 0};
    const Vec3 t2{0, 0, 1};
    // The nine floats are column-major, so a row of the product reads n[0], n[3], n[6].
    const Vec3 turned{n[0] * normal.x + n[3] * normal.y + n[6] * normal.z,
                      n[1] * normal.x + n[4] * normal.y + n[7] * normal.z,
                      n[2] * normal.x + n[5] * normal.y + n[8] * normal.z};
    EXPECT_NEAR(dot(turned, transform_direction(m, t1)), 0.0f, 1e-5f);
    EXPECT_NEAR(dot(turned, transform_direction(m, t2)), 0.0f, 1e-5f);
    // And it still points to the same side of the surface.
    EXPECT_GT(dot(turned, transform_direction(m, normal)), 0.0f);
}

TEST(Mat4, NormalMatrixOfAFlattenedMeshIsFinite) {
    // A zero y scale makes the determinant zero, so a plain inverse would divide by it and yield
    // infinities or NaN.
    const Mat4 m = mat4_trs({0, 0, 0}, Quat::identity(), {1, 0, 1});
    float n[9];
    normal_matrix(m, n);
    for (float v : n) EXPECT_TRUE(std::isfinite(v));
}

}  // namespace
}  // namespace ga::gfx
