// Painting: every shape covers the area it should (edges anti-aliased, no
// pixel lost or doubled by the tile shortcut), lands where the description
// says (y down in the description, rows bottom to top in the sprite), and
// composites like paint: straight alpha out, no dark fringes.
#include <cmath>
#include <numbers>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/pictures/picture_painter.hpp"

namespace ga::pictures {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Builds a description through the real parser, so these tests use the same JSON as the game's
// files. shapes_json is one shape object or several separated by commas, without the surrounding
// brackets. No view is given, and the tests below count on one unit then being one pixel.
PictureDescription picture(int w, int h, const std::string& shapes_json) {
    PictureDescription d;
    std::string error;
    const std::string text =
        R"({"size": [)" + std::to_string(w) + ", " + std::to_string(h) + R"(], "shapes": [)" + shapes_json + "]}";
    EXPECT_TRUE(parse_picture("T", nlohmann::json::parse(text), d, error)) << error;
    return d;
}

// Pixel (x, y) counted from the TOP left, as the description counts.
const std::uint8_t* at(const std::vector<std::uint8_t>& rgba, int w, int h, int x, int y) {
    // The sprite's rows run bottom to top, so the description's row 0 is the last one stored: with
    // h = 20, y = 3 is row 16.
    return &rgba[(static_cast<std::size_t>(h - 1 - y) * w + x) * 4];
}

// Adds up the alpha bytes, every fourth one starting at index 3, as fractions of a pixel. A pixel
// half covered by an edge counts as 0.5, so the sum approaches the true area of the shape. Alpha
// in the shape's own colour scales the sum too.
double covered_area(const std::vector<std::uint8_t>& rgba) {
    double sum = 0;
    for (std::size_t i = 3; i < rgba.size(); i += 4) sum += rgba[i] / 255.0;
    return sum;
}

// The tolerance is a share of the area: 0.002 on a circle of radius 50 allows about 16 pixels out
// of 7854.
struct AreaCase {
    const char* name;
    const char* shape;
    double area;       // in pixels
    double tolerance;  // relative
};

class ShapeAreaTest : public ::testing::TestWithParam<AreaCase> {};

// Area alone says nothing about position or orientation, so a shape drawn in the wrong place but
// whole would pass; the tests further down look at single pixels for that.
TEST_P(ShapeAreaTest, CoversItsAreaInPixels) {
    const AreaCase& c = GetParam();
    const auto rgba = paint_picture(picture(200, 200, c.shape));
    ASSERT_EQ(rgba.size(), 200u * 200u * 4u);
    EXPECT_NEAR(covered_area(rgba), c.area, c.area * c.tolerance);
}

// The areas are worked out by hand from the geometry. A rounded corner of radius 10 loses (4 - pi)
// * 100 over all four corners. The concave polygon is a 160 x 160 square less a notch 160 wide and
// 120 high, 16000 in all. Lines and open arcs end in round caps, together one full circle of the
// stroke's width; a closed ring has none. An outline straddles the edge, so 6 on radius 50 runs
// from 47 to 53. The ellipse outline uses Ramanujan's approximate perimeter times the width, hence
// its wider tolerance.
const AreaCase kAreas[] = {
    {"Circle", R"({"shape": "circle", "center": [100.3, 99.6], "radius": 50, "color": "#ffffff"})", kPi * 2500, 0.002},
    {"TurnedEllipse",
     R"({"shape": "ellipse", "center": [100, 100], "radii": [60, 25], "rotate": 30, "color": "#ffffff"})", kPi * 1500,
     0.005},
    {"RoundedRect", R"({"shape": "rect", "center": [100, 100], "size": [80, 40], "corner": 10, "color": "#ffffff"})",
     3200 - (4 - kPi) * 100, 0.002},
    {"TurnedRect",
     R"({"shape": "rect", "center": [100, 100], "size": [80, 40], "corner": 10, "rotate": 25, "color": "#ffffff"})",
     3200 - (4 - kPi) * 100, 0.002},
    {"Triangle", R"({"shape": "polygon", "points": [[20, 20], [180, 40], [60, 170]], "color": "#ffffff"})", 11600,
     0.002},
    {"TurnedTriangle",
     R"({"shape": "polygon", "points": [[40, 40], [160, 60], [80, 150]], "rotate": 90, "color": "#ffffff"})",
     0.5 * std::abs(120.0 * 110.0 - 40.0 * 20.0), 0.003},
    {"ConcavePolygon",
     R"({"shape": "polygon", "points": [[20, 20], [180, 20], [180, 180], [100, 60], [20, 180]], "color": "#ffffff"})",
     160.0 * 160.0 - 0.5 * 160.0 * 120.0, 0.002},
    {"Line", R"({"shape": "line", "from": [30, 100], "to": [170, 100], "width": 10, "color": "#ffffff"})",
     1400 + kPi * 25, 0.005},
    {"HalfRing",
     R"({"shape": "arc", "center": [100, 100], "radius": 60, "from": 0, "to": 180, "width": 8, "color": "#ffffff"})",
     kPi * 60 * 8 + kPi * 16, 0.005},
    {"FullRing",
     R"({"shape": "arc", "center": [100, 100], "radius": 60, "from": 0, "to": 360, "width": 8, "color": "#ffffff"})",
     2 * kPi * 60 * 8, 0.005},
    {"CircleOutline", R"({"shape": "circle", "center": [100, 100], "radius": 50, "outline": 6, "color": "#ffffff"})",
     kPi*(53 * 53 - 47 * 47), 0.005},
    {"EllipseOutline",
     R"({"shape": "ellipse", "center": [100, 100], "radii": [60, 30], "outline": 4, "color": "#ffffff"})",
     4 * kPi*(270 - std::sqrt(210.0 * 150.0)), 0.015},
    {"CutByTheEdge", R"({"shape": "circle", "center": [0, 0], "radius": 40, "color": "#ffffff"})", kPi * 1600 / 4,
     0.005},
    {"HalfTransparent", R"({"shape": "circle", "center": [100, 100], "radius": 50, "color": [1, 1, 1, 0.5]})",
     128.0 / 255.0 * kPi * 2500, 0.002},  // half alpha is stored as 128 of 255
};

std::string area_name(const ::testing::TestParamInfo<AreaCase>& p) { return p.param.name; }
INSTANTIATE_TEST_SUITE_P(Pictures, ShapeAreaTest, ::testing::ValuesIn(kAreas), area_name);

TEST(PicturePainterTest, EdgesAreOnePixelRampsAndTilesLoseNothing) {
    // Off-grid on purpose, so the edge cuts tiles at every offset.
    const float cx = 67.3f, cy = 91.7f, r = 40.6f;
    // The JSON repeats the three numbers above, so both places have to change together.
    const auto rgba = paint_picture(picture(160, 160, R"({"shape": "circle", "center": [67.3, 91.7], "radius": 40.6,
                                                          "color": "#ffffff"})"));
    int worst = 0;
    for (int y = 0; y < 160; ++y) {
        for (int x = 0; x < 160; ++x) {
            // The signed distance from the pixel's centre to the edge, negative inside; the half
            // is what moves from the pixel's corner to its centre.
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy) - r;
            // The ramp is one pixel wide and centred on the edge: half a pixel inside gives 255,
            // on the edge 128, half a pixel outside 0.
            const int expected = static_cast<int>(std::lround(std::clamp(0.5f - d, 0.0f, 1.0f) * 255.0f));
            worst = std::max(worst, std::abs(expected - at(rgba, 160, 160, x, y)[3]));
        }
    }
    // One step of 255 is left for rounding. A tile wrongly taken as full or empty would be off by
    // far more in at least one pixel.
    EXPECT_LE(worst, 1);
}

TEST(PicturePainterTest, ALongThinEllipseHasNoHolesAndNoStrays) {
    const auto rgba = paint_picture(picture(200, 60, R"({"shape": "ellipse", "center": [100, 30], "radii": [96, 9],
                                                         "color": "#ffffff"})"));
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            const float u = (static_cast<float>(x) + 0.5f - 100) / 96, v = (static_cast<float>(y) + 0.5f - 30) / 9;
            // q is 1 on the edge, below 1 inside and above 1 outside.
            const float q = u * u + v * v;
            const int alpha = at(rgba, 200, 60, x, y)[3];
            // The band between the two limits is left unchecked because edge pixels there are
            // partly covered. Across the thin axis it reaches from about 1.5 pixels inside the
            // edge to about 2 outside.
            if (q < 0.7f) {
                EXPECT_EQ(alpha, 255) << x << "," << y;
            } else if (q > 1.5f) {
                EXPECT_EQ(alpha, 0) << x << "," << y;
            }
        }
    }
}

TEST(PicturePainterTest, TheDescriptionsTopIsTheSpritesLastRow) {
    const auto rgba =
        paint_picture(picture(20, 20, R"({"shape": "circle", "center": [10, 3], "radius": 2, "color": "#ffffff"})"));
    // Row 0 of the sprite is the bottom of the picture.
    EXPECT_EQ(rgba[(static_cast<std::size_t>(19 - 3) * 20 + 10) * 4 + 3], 255);
    // Row 3 counted from the sprite's start is y = 16 in the description, well clear of the
    // circle. If the flip were lost, the two results would swap.
    EXPECT_EQ(rgba[(static_cast<std::size_t>(3) * 20 + 10) * 4 + 3], 0);
}

TEST(PicturePainterTest, AGradientRunsFromTheTopColourToTheBottomOne) {
    const auto rgba = paint_picture(picture(10, 100, R"({"shape": "rect", "center": [5, 50], "size": [10, 100],
                                                         "color": "#ff0000", "gradient": "#0000ff"})"));
    const std::uint8_t* top = at(rgba, 10, 100, 5, 0);
    const std::uint8_t* middle = at(rgba, 10, 100, 5, 50);
    const std::uint8_t* bottom = at(rgba, 10, 100, 5, 99);
    EXPECT_GE(top[0], 250);
    EXPECT_LE(top[2], 5);
    // Pixel 50 has its centre at 50.5 of 100, so red is 255 * 0.495 = 126 and blue 255 * 0.505 =
    // 129.
    EXPECT_NEAR(middle[0], 126, 3);
    EXPECT_NEAR(middle[2], 129, 3);
    EXPECT_LE(bottom[0], 5);
    EXPECT_GE(bottom[2], 250);
}

TEST(PicturePainterTest, ShapesCompositeOverOneAnotherWithStraightAlphaOut) {
    // The second rectangle spans the whole picture while the red one fills only the left half, so
    // x = 4 shows blue over red and x = 15 blue over nothing.
    const auto rgba = paint_picture(picture(20, 10, R"(
        {"shape": "rect", "center": [5, 5], "size": [10, 10], "color": "#ff0000"},
        {"shape": "rect", "center": [10, 5], "size": [20, 10], "color": [0, 0, 1, 0.5]})"));
    const std::uint8_t* over_red = at(rgba, 20, 10, 4, 5);
    // Half of the red stays and half of the blue is added; the opaque layer below keeps the result
    // opaque.
    EXPECT_NEAR(over_red[0], 128, 1);
    EXPECT_NEAR(over_red[2], 128, 1);
    EXPECT_EQ(over_red[3], 255);
    const std::uint8_t* over_nothing = at(rgba, 20, 10, 15, 5);
    EXPECT_EQ(over_nothing[0], 0);
    // Straight alpha keeps the full colour and leaves the fading to the alpha. Premultiplied
    // output would give 128 here.
    EXPECT_EQ(over_nothing[2], 255) << "not darkened by the empty picture under it";
    EXPECT_NEAR(over_nothing[3], 128, 1);
}

TEST(PicturePainterTest, EmptyPixelsBesideAShapeTakeItsColourSoFilteringLeavesNoFringe) {
    const auto rgba = paint_picture(picture(20, 20, R"({"shape": "rect", "center": [10, 10], "size": [6, 6],
                                                        "color": "#20c040"})"));
    // The square covers columns 7 to 12, so column 6 ends exactly at its edge and gets no
    // coverage.
    const std::uint8_t* beside = at(rgba, 20, 20, 6, 10);  // just left of the square
    EXPECT_EQ(beside[3], 0);
    // Bilinear filtering mixes neighbouring pixels even where alpha is 0. Black here would darken
    // the square's rim on screen.
    EXPECT_EQ(beside[0], 0x20);
    EXPECT_EQ(beside[1], 0xc0);
    EXPECT_EQ(beside[2], 0x40);
    // The colour is carried only near the shape; a distant pixel stays zero in all four bytes.
    const std::uint8_t* far = at(rgba, 20, 20, 0, 0);
    EXPECT_EQ(far[0] + far[1] + far[2] + far[3], 0);
}

TEST(PicturePainterTest, AViewScalesTheShapesToTheSize) {
    PictureDescription d;
    std::string error;
    ASSERT_TRUE(parse_picture("T", nlohmann::json::parse(R"({"size": [64, 64], "view": [100, 100], "shapes": [
        {"shape": "circle", "center": [50, 50], "radius": 25, "color": "#ffffff"}]})"),
                              d, error));
    // The scale is 64 / 100, so the radius of 25 becomes 16 pixels.
    EXPECT_NEAR(covered_area(paint_picture(d)), kPi * 16 * 16, kPi * 256 * 0.01);
}

}  // namespace
}  // namespace ga::pictures
