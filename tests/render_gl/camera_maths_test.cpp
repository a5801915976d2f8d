/*
 * Checks that the ways from world to screen agree: the matrices meant for the GPU, the direct CPU
 * mapping and its inverse. Each camera case supplies a pose and a viewport, and sample points
 * placed in camera space are carried into the world and projected by every route. The reference is
 * a pinhole formula worked out in the test itself, so an error shared by both implementations
 * would still show. Two further tests pin down the axis conventions with hand-computed pixels.
 */
#include "engine/render_gl/camera_maths.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/case_name.hpp"

namespace ga::gfx {
namespace {

struct CameraCase {
    std::string name;
    CameraView camera;
    float width, height;
};

// Sets only pose and angle; the near and far planes keep CameraView's defaults, which the depth
// tests read back from the camera.
CameraView make_camera(Vec3 position, Quat rotation, float fov) {
    CameraView c;
    c.position = position;
    c.rotation = rotation;
    c.fov_y_deg = fov;
    return c;
}

// The overview camera looks along (0, -12, 14) from (0, 12, -14), straight at the origin. The
// portrait case is taller than wide, so a swapped aspect ratio cannot pass unnoticed.
std::vector<CameraCase> camera_cases() {
    return {
        {"identity", make_camera({0, 0, 0}, Quat::identity(), 60), 1280, 720},
        {"arena_overview", make_camera({0, 12, -14}, look_rotation(Vec3{0, -12, 14}), 60), 1280, 720},
        {"portrait_yawed", make_camera({3, 1.5f, 2}, from_euler_degrees({10, 135, 0}), 75), 720, 1280},
        {"rolled_narrow", make_camera({-4, 2, 9}, from_euler_degrees({-20, -60, 25}), 30), 800, 600},
    };
}

// Points spread through the view of each camera: a few world units ahead,
// off to every side.
std::vector<Vec3> points_in_front(const CameraView& c) {
    std::vector<Vec3> out;
    // Every local z is positive, as the projection divides by it. Depths run from 0.5 to 150.
    for (const Vec3 local :
         {Vec3{0, 0, 5}, Vec3{1.5f, -0.7f, 4}, Vec3{-3, 2, 12}, Vec3{0.2f, 0.1f, 0.5f}, Vec3{-40, -25, 150}}) {
        out.push_back(rotate(c.rotation, local) + c.position);
    }
    return out;
}

class CameraMapping : public ::testing::TestWithParam<CameraCase> {};

// What the GPU does with our matrices: clip = P * V * p, divide by w, then
// the viewport transform into pixels from the bottom left.
Vec3 through_matrices(const CameraCase& k, const Vec3& p, float& ndc_z) {
    const Mat4 vp = projection_matrix(k.camera, k.width / k.height) * view_matrix(k.camera);
    const float in[4] = {p.x, p.y, p.z, 1.0f};
    float clip[4];
    transform_homogeneous(vp, in, clip);
    ndc_z = clip[2] / clip[3];
    // Maps -1..1 to pixels, so 0 lands at 640 in a 1280 wide view. The third component is w, which
    // for this projection is the depth along the view axis and can be compared with q.z.
    return {(clip[0] / clip[3] + 1.0f) * 0.5f * k.width, (clip[1] / clip[3] + 1.0f) * 0.5f * k.height, clip[3]};
}

TEST_P(CameraMapping, MatricesReproduceTheScreenFormula) {
    const CameraCase& k = GetParam();
    // Focal length in pixels. Dividing by 360 and not 180 halves the angle: 60 degrees at height
    // 720 gives 360 / tan(30°), about 623.5.
    const float f = (k.height / 2) / std::tan(k.camera.fov_y_deg * 3.14159265f / 360.0f);
    for (const Vec3& p : points_in_front(k.camera)) {
        // The conjugate of a unit quaternion is its inverse, so this takes the world point back
        // into camera space.
        const Vec3 q = rotate(conjugate(k.camera.rotation), p - k.camera.position);
        const Vec3 formula{k.width / 2 + (q.x / q.z) * f, k.height / 2 + (q.y / q.z) * f, q.z};
        float ndc_z = 0;
        const Vec3 gpu = through_matrices(k, p, ndc_z);
        const Vec3 cpu = world_to_screen(k.camera, p, k.width, k.height);
        EXPECT_NEAR(gpu.x, formula.x, 1e-2f);
        EXPECT_NEAR(gpu.y, formula.y, 1e-2f);
        // Depth tolerances grow with the depth, as float rounding does: 0.15 is allowed at depth
        // 150. The matrix route gets wider limits than the direct one because it goes through more
        // rounded steps.
        EXPECT_NEAR(gpu.z, formula.z, 1e-3f * formula.z);
        EXPECT_NEAR(cpu.x, formula.x, 1e-3f);
        EXPECT_NEAR(cpu.y, formula.y, 1e-3f);
        EXPECT_NEAR(cpu.z, formula.z, 1e-4f * formula.z);
        // Holds only while the near plane is closer than 0.5 and the far plane beyond 150, the
        // extremes of the sample points.
        EXPECT_GT(ndc_z, -1.0f);
        EXPECT_LT(ndc_z, 1.0f);
    }
}

TEST_P(CameraMapping, ScreenToWorldInvertsWorldToScreen) {
    const CameraCase& k = GetParam();
    for (const Vec3& p : points_in_front(k.camera)) {
        const Vec3 s = world_to_screen(k.camera, p, k.width, k.height);
        const Vec3 back = screen_to_world(k.camera, s, k.width, k.height);
        // At depth 150 this allows about 0.015 world units.
        EXPECT_NEAR(distance(back, p), 0.0f, 1e-4f * (1.0f + s.z)) << "depth " << s.z;
    }
}

TEST_P(CameraMapping, NearAndFarPlanesBoundTheDepthRange) {
    const CameraCase& k = GetParam();
    float ndc_z = 0;
    // The point lies off the axis on purpose: depth must depend on the distance along the view
    // only. Near maps to -1 and far to 1, OpenGL's default clip range.
    through_matrices(k, camera_to_world(k.camera, {0.3f, -0.2f, k.camera.near}), ndc_z);
    EXPECT_NEAR(ndc_z, -1.0f, 1e-4f);
    through_matrices(k, camera_to_world(k.camera, {-5, 4, k.camera.far}), ndc_z);
    EXPECT_NEAR(ndc_z, 1.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cameras, CameraMapping, ::testing::ValuesIn(camera_cases()), ga::test::CaseName{});

TEST(CameraConvention, ForwardIsPlusZRightIsPlusXUpIsPlusY) {
    CameraView c;
    c.fov_y_deg = 90;  // focal length = h / 2
    const Vec3 ahead = world_to_screen(c, {0, 0, 10}, 400, 200);
    EXPECT_FLOAT_EQ(ahead.x, 200);
    EXPECT_FLOAT_EQ(ahead.y, 100);
    EXPECT_FLOAT_EQ(ahead.z, 10);
    // The focal length is 100 pixels here, so 1 / 10 moves the point 10 pixels right and 2 / 10
    // moves it 20 up.
    const Vec3 right_up = world_to_screen(c, {1, 2, 10}, 400, 200);
    EXPECT_NEAR(right_up.x, 200 + 10, 1e-4f);
    EXPECT_NEAR(right_up.y, 100 + 20, 1e-4f);
    // Only the sign of z gives this point away: by the screen formula its x and y are the same
    // centre as for the point ahead.
    EXPECT_LT(world_to_screen(c, {0, 0, -10}, 400, 200).z, 0.0f) << "behind the camera";
}

TEST(CameraConvention, LookingAlongPlusXPutsPlusZOnTheLeft) {
    // Left-handed with y up: facing +x, the right hand points to -z.
    CameraView c;
    // The field of view stays at its default, since only the centre and the side a point falls on
    // are checked.
    c.rotation = look_rotation({1, 0, 0});
    const Vec3 centre = world_to_screen(c, {10, 0, 0}, 640, 480);
    EXPECT_NEAR(centre.x, 320, 1e-3f);
    EXPECT_NEAR(centre.y, 240, 1e-3f);
    EXPECT_LT(world_to_screen(c, {10, 0, 3}, 640, 480).x, 320.0f);
    EXPECT_GT(world_to_screen(c, {10, 0, -3}, 640, 480).x, 320.0f);
}

}  // namespace
}  // namespace ga::gfx
