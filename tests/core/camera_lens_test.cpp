// The lens fit for narrow screens: what it keeps, where it stops widening,
// and that it never jumps as a window is resized.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera.hpp"
#include "support/case_name.hpp"

namespace ga {
namespace {

constexpr float kDeg = 3.14159265f / 180.0f;
constexpr float kFov = 55.0f;
constexpr float kWide = 16.0f / 9.0f;
constexpr float kLimit = 75.0f;
constexpr float kDistance = 16.0f;

float across(float fov_deg, float aspect) { return aspect * std::tan(0.5f * fov_deg * kDeg); }

struct LensCase {
    const char* name;
    float aspect;
    bool widened;
    bool pulled_back;
};

class LensFitTest : public ::testing::TestWithParam<LensCase> {};

// The width seen at kDistance in front of the camera object is the wide
// screen's, whichever way the fit gets there.
TEST_P(LensFitTest, KeepsTheWideScreensWidthAtTheFitDistance) {
    const float aspect = GetParam().aspect;
    const LensFit fit = fit_lens(kFov, kWide, kLimit, kDistance, aspect);
    EXPECT_EQ(fit.fov_y_deg > kFov + 1e-3f, GetParam().widened) << fit.fov_y_deg;
    EXPECT_EQ(fit.pull_back > 1e-3f, GetParam().pulled_back) << fit.pull_back;
    EXPECT_LE(fit.fov_y_deg, kLimit + 1e-4f);
    const float wanted = kDistance * across(kFov, std::max(aspect, kWide));
    EXPECT_NEAR((kDistance + fit.pull_back) * across(fit.fov_y_deg, aspect), wanted, 1e-3f * wanted);
}

const LensCase kLensCases[] = {
    {"Ultrawide", 21.0f / 9.0f, false, false}, {"Wide", kWide, false, false},
    {"FourByThree", 4.0f / 3.0f, true, false}, {"Square", 1.0f, true, true},
    {"Upright", 9.0f / 16.0f, true, true},     {"VeryTall", 0.3f, true, true},
};
INSTANTIATE_TEST_SUITE_P(Lens, LensFitTest, ::testing::ValuesIn(kLensCases), ga::test::CaseName{});

TEST(LensFit, ResizingThroughSquareNeverJumps) {
    LensFit last = fit_lens(kFov, kWide, kLimit, kDistance, 2.0f);
    for (float aspect = 2.0f; aspect >= 0.4f; aspect -= 0.001f) {
        const LensFit fit = fit_lens(kFov, kWide, kLimit, kDistance, aspect);
        SCOPED_TRACE(aspect);
        // Steps of a thousandth of the aspect move the view by a hair, never a jump.
        EXPECT_LT(std::fabs(fit.fov_y_deg - last.fov_y_deg), 0.2f);
        EXPECT_LT(std::fabs(fit.pull_back - last.pull_back), 0.25f);
        EXPECT_GE(fit.fov_y_deg, last.fov_y_deg - 1e-4f) << "narrower never sees less";
        EXPECT_GE(fit.pull_back, last.pull_back - 1e-4f);
        last = fit;
    }
}

TEST(LensFit, OffOrMisconfiguredItKeepsOrOnlyMovesBack) {
    const LensFit off = fit_lens(kFov, 0.0f, kLimit, kDistance, 0.5f);
    EXPECT_FLOAT_EQ(off.fov_y_deg, kFov);
    EXPECT_FLOAT_EQ(off.pull_back, 0.0f);
    // A limit under the camera's own field of view: the view is never narrowed.
    const LensFit low = fit_lens(kFov, kWide, 40.0f, kDistance, 1.0f);
    EXPECT_FLOAT_EQ(low.fov_y_deg, kFov);
    EXPECT_NEAR((kDistance + low.pull_back) * across(kFov, 1.0f), kDistance * across(kFov, kWide), 1e-3f);
    // A screen without height (a minimised window) leaves the lens alone.
    EXPECT_FLOAT_EQ(fit_lens(kFov, kWide, kLimit, kDistance, 0.0f).fov_y_deg, kFov);
}

}  // namespace
}  // namespace ga
