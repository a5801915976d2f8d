// The page's canvas: drawing-buffer sizes for a CSS size and pixel ratio,
// where a touch given in CSS pixels lands on screen, and what the browser's
// orientation types mean.
#include "engine/window_web/canvas_input.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ga::platform_web {
namespace {

using platform_sdl::Orientation;

struct SizeCase {
    const char* what;
    double css_w, css_h, ratio;
    int width, height;
};

class CanvasSizing : public ::testing::TestWithParam<SizeCase> {};

// The row at 2.625 needs rounding, not truncation: 411.42857 * 2.625 is 1079.99999625, which must
// become 1080.
TEST_P(CanvasSizing, BufferIsTheCssSizeTimesThePixelRatioInWholePixels) {
    const SizeCase& c = GetParam();
    const CanvasSize s = size_for(c.css_w, c.css_h, c.ratio);
    EXPECT_EQ(s.width, c.width) << c.what;
    EXPECT_EQ(s.height, c.height) << c.what;
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The axes are judged apart: a NaN width falls back to 1 while the height beside it is still 10 *
// 2 = 20. Tests are named by row index because gtest allows no spaces in a test name, and the
// descriptions have them.
INSTANTIATE_TEST_SUITE_P(Table, CanvasSizing,
                         ::testing::Values(SizeCase{"phone at ratio 2", 390, 844, 2.0, 780, 1688},
                                           SizeCase{"ratio 2.625 rounds", 411.42857, 797.71429, 2.625, 1080, 2094},
                                           SizeCase{"desktop at ratio 1", 1280, 720, 1.0, 1280, 720},
                                           SizeCase{"ratio 0 counts as 1", 390, 844, 0.0, 390, 844},
                                           SizeCase{"ratio NaN counts as 1", 390, 844, kNaN, 390, 844},
                                           SizeCase{"a hidden canvas keeps 1 pixel", 0, 0, 2.0, 1, 1},
                                           SizeCase{"a NaN size too", kNaN, 10, 2.0, 1, 20}),
                         [](const auto& row) { return "Case" + std::to_string(row.index); });

// The y axis is flipped as well as scaled. For the last row, x is 10 * 2 = 20 and y is (844 - 800)
// * 2 = 88.
TEST(CanvasPoints, CssPixelsFromTopLeftBecomeDrawablePixelsFromBottomLeft) {
    const CanvasSize s = size_for(390, 844, 2.0);
    struct {
        double x, y;
        Vec2 expected;
    } rows[] = {
        {0, 0, {0, 1688}},       // top left
        {390, 844, {780, 0}},    // bottom right
        {195, 422, {390, 844}},  // middle
        {10, 800, {20, 88}},
    };
    for (const auto& r : rows) {
        const Vec2 p = to_drawable(s, r.x, r.y);
        EXPECT_FLOAT_EQ(p.x, r.expected.x) << r.x << "," << r.y;
        EXPECT_FLOAT_EQ(p.y, r.expected.y) << r.x << "," << r.y;
    }
}

// Across, 50 * 300 / 100 = 150; up, (50 - 25) * 100 / 50 = 50. One ratio for both axes would get
// one of them wrong: 3 would put y at 75, and 2 would put x at 100.
TEST(CanvasPoints, AnUnevenlyStretchedCanvasScalesEachAxisOnItsOwn) {
    CanvasSize s;
    s.css_width = 100;
    s.css_height = 50;
    s.width = 300;
    s.height = 100;
    const Vec2 p = to_drawable(s, 50, 25);
    EXPECT_FLOAT_EQ(p.x, 150);
    EXPECT_FLOAT_EQ(p.y, 50);
}

// A type is a single bit out of 1, 2, 4 and 8. No bit, or two at once such as 1 | 4 = 5, names no
// orientation and gives nullopt.
TEST(CanvasOrientation, BrowserTypesMapOntoTheGamesOrientations) {
    EXPECT_EQ(orientation_from_type(1), Orientation::portrait);
    EXPECT_EQ(orientation_from_type(2), Orientation::portrait_upside_down);
    // Landscape-primary turns the top to the left: landscape left.
    EXPECT_EQ(orientation_from_type(4), Orientation::landscape_left);
    EXPECT_EQ(orientation_from_type(8), Orientation::landscape_right);
    EXPECT_EQ(orientation_from_type(0), std::nullopt);
    EXPECT_EQ(orientation_from_type(1 | 4), std::nullopt);
    // Width and height cannot tell which way up a screen is held, so a shape gives only portrait
    // or landscape left. A square counts as landscape.
    EXPECT_EQ(orientation_from_shape(size_for(390, 844, 2)), Orientation::portrait);
    EXPECT_EQ(orientation_from_shape(size_for(844, 390, 2)), Orientation::landscape_left);
    EXPECT_EQ(orientation_from_shape(size_for(500, 500, 1)), Orientation::landscape_left);
}

}  // namespace
}  // namespace ga::platform_web
