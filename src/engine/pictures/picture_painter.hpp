// Paints a picture description into pixels.
//
// Every shape is a signed distance (negative inside) evaluated at pixel
// centres and turned into coverage over one pixel, so edges come out
// anti-aliased at any size; shapes are composited one over the other in
// straight-alpha RGBA8, the output itself, so an opaque pixel costs one
// four-byte store and nothing is converted at the end. The painter walks each shape's bounds in tiles of
// 8 x 8 pixels and asks for a distance per pixel only in tiles the edge
// runs through: tiles wholly inside are filled, tiles wholly outside
// skipped (the distances are 1-Lipschitz, so one sample at a tile's middle
// decides). See bench/pictures for what a face costs.
//
// Output: rows BOTTOM to top (the Sprite layout).
// Fully transparent pixels take the colour of a painted neighbour, so linear
// filtering never pulls a dark fringe in from the transparent black around a
// shape.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/pictures/picture_description.hpp"

namespace ga::pictures {

std::vector<std::uint8_t> paint_picture(const PictureDescription& picture);

}  // namespace ga::pictures
