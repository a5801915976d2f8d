// Packing sprites into sheets keeps every pixel, gives every sprite a block
// of its own with its edge repeated around it, and opens another sheet when
// one is full.
#include <gtest/gtest.h>

#include "engine/pictures/sprite_sheet.hpp"

namespace ga::pictures {
namespace {

// A sprite whose every pixel says where it came from.
Sprite numbered(std::string name, int w, int h, std::uint8_t id) {
    // Red holds the id, green the column and blue the row. The casts wrap at 256, so on the 560
    // wide sprite column 559 reads as 47; the checks below must cast in the same way.
    Sprite s;
    s.name = std::move(name);
    s.width = w;
    s.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            s.rgba.insert(s.rgba.end(), {id, static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 255});
    return s;
}

// Counts y from the first stored row, just as numbered() writes them, with no flip.
const std::uint8_t* sheet_pixel(const SpriteSheet& sheet, int x, int y) {
    return &sheet.rgba[(static_cast<std::size_t>(y) * sheet.width + x) * 4];
}

// x1 and y1 are one past the end, so blocks that merely share a border do not overlap.
struct Block {
    int x0, y0, x1, y1;
    bool overlaps(const Block& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

TEST(SpriteSheetTest, EverySpriteKeepsItsPixelsInABlockOfItsOwn) {
    std::vector<Sprite> sprites;
    const int sizes[][2] = {{128, 128}, {160, 128}, {96, 96}, {560, 130}, {104, 128}, {13, 7}, {1, 1}, {128, 128}};
    std::uint8_t id = 1;
    // The id also goes into the name, S1 upwards, and is read back from there when the pixels are
    // checked.
    for (const auto& s : sizes) sprites.push_back(numbered("S" + std::to_string(id), s[0], s[1], id)), ++id;
    std::vector<Sprite*> all;
    // The pointers are taken only once the vector is complete, as a later push_back could move the
    // sprites and leave them dangling.
    for (Sprite& s : sprites) all.push_back(&s);

    const SheetLimits limits{2, 2048};
    const auto sheets = pack_sprites(all, limits);
    ASSERT_EQ(sheets.size(), 1u);
    const SpriteSheet& sheet = *sheets[0];
    std::vector<Block> blocks;
    for (const Sprite& s : sprites) {
        ASSERT_EQ(s.sheet, &sheet) << s.name;
        EXPECT_TRUE(s.rgba.empty()) << "the pixels moved to the sheet";
        // The sprite's own bytes are gone, yet it still counts as having pixels because they are
        // found through its sheet.
        EXPECT_TRUE(s.has_pixels());
        const std::uint8_t own = static_cast<std::uint8_t>(std::stoi(s.name.substr(1)));
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                const std::uint8_t* p = sheet_pixel(sheet, s.sheet_x + x, s.sheet_y + y);
                ASSERT_EQ(p[0], own);
                ASSERT_EQ(p[1], static_cast<std::uint8_t>(x));
                ASSERT_EQ(p[2], static_cast<std::uint8_t>(y));
            }
        // The padding repeats the nearest edge pixel.
        const std::uint8_t* left = sheet_pixel(sheet, s.sheet_x - 2, s.sheet_y + s.height - 1);
        // Two columns left of the last row: the padding must show column 0 of that same row.
        EXPECT_EQ(left[0], own);
        EXPECT_EQ(left[1], 0);
        EXPECT_EQ(left[2], static_cast<std::uint8_t>(s.height - 1));
        const std::uint8_t* corner = sheet_pixel(sheet, s.sheet_x + s.width + 1, s.sheet_y - 1);
        // A point beyond both edges takes the nearest corner pixel, here the last column of the
        // first row.
        EXPECT_EQ(corner[1], static_cast<std::uint8_t>(s.width - 1));
        EXPECT_EQ(corner[2], 0);
        // The block includes the padding of 2 on each side, so neighbours may not share padding
        // either.
        const Block b{s.sheet_x - 2, s.sheet_y - 2, s.sheet_x + s.width + 2, s.sheet_y + s.height + 2};
        EXPECT_GE(b.x0, 0);
        EXPECT_GE(b.y0, 0);
        EXPECT_LE(b.x1, sheet.width);
        EXPECT_LE(b.y1, sheet.height);
        for (const Block& o : blocks) EXPECT_FALSE(b.overlaps(o)) << s.name;
        blocks.push_back(b);
    }
}

TEST(SpriteSheetTest, AFullSheetContinuesOnAnotherAndWhatCannotFitStaysApart) {
    std::vector<Sprite> sprites;
    for (std::uint8_t i = 0; i < 6; ++i) sprites.push_back(numbered("F" + std::to_string(i), 60, 60, i));
    // 200 pixels cannot fit a sheet 128 wide, whatever else is on it.
    sprites.push_back(numbered("Huge", 200, 10, 9));
    Sprite headless;  // known by size only
    headless.name = "Sized";
    headless.width = headless.height = 8;
    // The vector holds a copy, so the checks below look at sprites[7] and not at the local one.
    sprites.push_back(headless);
    std::vector<Sprite*> all;
    for (Sprite& s : sprites) all.push_back(&s);

    const auto sheets = pack_sprites(all, SheetLimits{2, 128});
    // 60 plus 2 on each side is 64, and 128 / 64 = 2.
    EXPECT_EQ(sheets.size(), 2u) << "two 64 x 64 blocks a row, two rows a sheet: six take two sheets";
    for (std::size_t i = 0; i < 6; ++i) EXPECT_NE(sprites[i].sheet, nullptr);
    EXPECT_EQ(sprites[6].sheet, nullptr) << "wider than a sheet: drawn on its own";
    // A sprite left out of the sheets must keep its own bytes, or there would be nothing left to
    // draw it from.
    EXPECT_EQ(sprites[6].rgba.size(), 200u * 10u * 4u);
    EXPECT_EQ(sprites[7].sheet, nullptr);
    EXPECT_FALSE(sprites[7].has_pixels());
}

}  // namespace
}  // namespace ga::pictures
