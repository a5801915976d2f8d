// Mipmap levels of a one-byte-a-texel image, made on the CPU.
//
// Why not glGenerateMipmap: on Mesa's software rasteriser the first mipmap
// generation compiles a blit pipeline, about 70 ms of a cold start, for a
// job the CPU does in about a millisecond.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace ga::gfx {

// The next level down of a w x h image (rows of w bytes): (w / 2) x (h / 2),
// at least 1 x 1, each texel the rounded mean of the 2 x 2 block above it.
// An odd last column or row of the source is left out, as GL does for
// its own levels. Empty when the source is empty or smaller than w x h.
std::vector<std::uint8_t> halve_coverage(std::span<const std::uint8_t> texels, int w, int h);

}  // namespace ga::gfx
