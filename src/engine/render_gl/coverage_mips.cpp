/*
 * Builds one smaller image by averaging 2 x 2 blocks, so a full mip chain comes from feeding each
 * result back in.
 */
#include "engine/render_gl/coverage_mips.hpp"

#include <algorithm>
#include <cstddef>

namespace ga::gfx {

std::vector<std::uint8_t> halve_coverage(std::span<const std::uint8_t> texels, int w, int h) {
    if (w <= 0 || h <= 0 || texels.size() < static_cast<std::size_t>(w) * static_cast<std::size_t>(h)) return {};
    const int hw = std::max(1, w / 2);
    const int hh = std::max(1, h / 2);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(hw) * static_cast<std::size_t>(hh));
    // The clamp matters for a source one texel wide or high, where 2 * x + 1 would be outside; the
    // single column or row is then counted twice.
    const auto at = [&](int x, int y) -> unsigned {
        return texels[static_cast<std::size_t>(std::min(y, h - 1)) * static_cast<std::size_t>(w) +
                      static_cast<std::size_t>(std::min(x, w - 1))];
    };
    for (int y = 0; y < hh; ++y) {
        for (int x = 0; x < hw; ++x) {
            const unsigned sum =
                at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
            // Adding 2 rounds to nearest: a sum of 2 gives 1, and the largest sum, 1020, gives
            // 255, which still fits a byte.
            out[static_cast<std::size_t>(y) * static_cast<std::size_t>(hw) + static_cast<std::size_t>(x)] =
                static_cast<std::uint8_t>((sum + 2) / 4);
        }
    }
    return out;
}

}  // namespace ga::gfx
