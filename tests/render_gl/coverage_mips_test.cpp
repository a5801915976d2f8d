#include "engine/render_gl/coverage_mips.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/case_name.hpp"

namespace ga::gfx {
namespace {

struct HalveCase {
    std::string name;
    int w, h;
    std::vector<std::uint8_t> texels;  // rows of w
    std::vector<std::uint8_t> expected;
};

std::vector<HalveCase> halve_cases() {
    return {
        // (0 + 1 + 1 + 1 + 2) / 4 rounds up from 0.75; a glyph's edge must not fade away.
        {"MeanOfEachBlockRounded", 2, 2, {0, 1, 1, 1}, {1}},
        {"FullCoverageStaysFull", 2, 2, {255, 255, 255, 255}, {255}},
        // The second block must be read from its own columns, not the first row's neighbours.
        {"RowsAreReadWithTheSourceStride", 4, 2, {0, 0, 200, 200, 0, 0, 100, 100}, {0, 150}},
        {"AnOddLastColumnAndRowAreLeftOut", 3, 3, {8, 8, 255, 8, 8, 255, 255, 255, 255}, {8}},
        // Both directions at least one texel: a 1-wide strip still halves its height.
        {"AOneTexelWideStripKeepsOneColumn", 1, 4, {0, 100, 200, 200}, {50, 200}},
        {"ASourceShorterThanItsSizeGivesNothing", 2, 2, {1, 2, 3}, {}},
    };
}

class HalveCoverage : public ::testing::TestWithParam<HalveCase> {};

TEST_P(HalveCoverage, GivesTheNextLevel) {
    const HalveCase& c = GetParam();
    EXPECT_EQ(halve_coverage(c.texels, c.w, c.h), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, HalveCoverage, ::testing::ValuesIn(halve_cases()), test::CaseName{});

}  // namespace
}  // namespace ga::gfx
