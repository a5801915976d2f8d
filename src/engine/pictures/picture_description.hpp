// A picture as data: a size in pixels and a list of shapes painted one over
// the other, read from one JSON file of assets/pictures/ (the format is in
// assets/pictures/README.md). Nothing here paints; see picture_painter.hpp.
//
// Coordinates are in the picture's view units (the view defaults to the
// size), x to the right and y DOWN from the top edge, as in drawing tools;
// angles are degrees, clockwise on screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/maths.hpp"

namespace ga::pictures {

struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

struct Circle {
    Point center;
    float radius = 0.0f;
};
struct Ellipse {
    Point center;
    Point radii;
};
// A rectangle with rounded corners (corner 0: sharp).
struct Rect {
    Point center;
    Point size;
    float corner = 0.0f;
};
// Any simple polygon; edges may not cross (even-odd inside test).
struct Polygon {
    std::vector<Point> points;
};
// A straight stroke with round ends.
struct Line {
    Point from;
    Point to;
    float width = 0.0f;
};
// A circular stroke with round ends, from angle `from` clockwise to `to`.
struct Arc {
    Point center;
    float radius = 0.0f;
    float from = 0.0f;
    float to = 0.0f;
    float width = 0.0f;
};

using Geometry = std::variant<Circle, Ellipse, Rect, Polygon, Line, Arc>;

struct Shape {
    Geometry geometry;
    float rotate = 0.0f;   // degrees about the shape's own centre (circle, ellipse, rect, polygon)
    Color color;           // at the top of the shape's bounds
    Color bottom_color;    // at the bottom; equal to `color` without a gradient
    float outline = 0.0f;  // > 0: only a band this wide, centred on the edge
};

struct PictureDescription {
    std::string name;  // the sprite's asset name: the file name without ".json"
    int width = 0;     // pixels
    int height = 0;
    Point view;  // coordinate extents of the shapes
    std::vector<Shape> shapes;
};

// Largest side a picture may have, in pixels.
inline constexpr int kMaxPictureSide = 1024;

// Reads one description. Throws nothing: a bad one fills `error` with one
// line ("<name>: <field>: <problem>") and returns false.
bool parse_picture(std::string_view name, const nlohmann::json& j, PictureDescription& out, std::string& error);

// Every "*.json" under `folder`, in name order. Each broken file adds one
// line to `errors` ("pictures: <file>: <field>: <problem>") and is left out.
std::vector<PictureDescription> read_picture_folder(const std::filesystem::path& folder,
                                                    std::vector<std::string>& errors);

}  // namespace ga::pictures
