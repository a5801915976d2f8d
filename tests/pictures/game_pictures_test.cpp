// The game's own pictures: a window paints them all and packs them into one
// sheet; a headless run knows them by size and paints nothing; and the
// twenty faces stay told apart at the size the podium shows them.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/game_instance.hpp"
#include "engine/pictures/picture_description.hpp"
#include "engine/pictures/picture_painter.hpp"

namespace ga::pictures {
namespace {

std::filesystem::path picture_folder() { return find_assets_dir({}) / "pictures"; }

class KeepLines final : public Log {
public:
    void error(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

// The picture averaged down to n x n, RGB weighted by coverage (what a small
// face on screen shows, against a mid grey).
std::vector<float> at_small_size(const PictureDescription& d, int n) {
    const auto rgba = paint_picture(d);
    std::vector<float> out(static_cast<std::size_t>(n) * n * 3, 0.0f);
    for (int y = 0; y < d.height; ++y)
        for (int x = 0; x < d.width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * d.width + x) * 4];
            const float a = p[3] / 255.0f;
            float* cell = &out[(static_cast<std::size_t>(y * n / d.height) * n + x * n / d.width) * 3];
            for (int c = 0; c < 3; ++c) cell[c] += (a * p[c] / 255.0f + (1 - a) * 0.5f);
        }
    const float per_cell = static_cast<float>(d.width * d.height) / static_cast<float>(n * n);
    for (float& v : out) v /= per_cell;
    return out;
}

TEST(GamePicturesTest, TheTwentyFacesAreToldApartAtPodiumSize) {
    std::vector<std::string> errors;
    const auto all = read_picture_folder(picture_folder(), errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    std::vector<std::vector<float>> faces;
    std::vector<std::string> names;
    for (const auto& d : all) {
        if (d.name.size() != 6 || d.name.rfind("Face", 0) != 0) continue;  // Face00 .. Face19
        faces.push_back(at_small_size(d, 16));
        names.push_back(d.name);
    }
    ASSERT_EQ(faces.size(), 20u);
    // Mean difference per channel between two faces seen 16 pixels wide (a
    // quarter of the podium's size, to be strict). The closest pair today,
    // the bear and the duck of neighbouring yellows, differ by 0.046; a kind
    // drawn like another (same colours, or its feature lost) falls far below.
    float closest = 1;
    std::string pair;
    for (std::size_t a = 0; a < faces.size(); ++a)
        for (std::size_t b = a + 1; b < faces.size(); ++b) {
            float diff = 0;
            for (std::size_t i = 0; i < faces[a].size(); ++i) diff += std::abs(faces[a][i] - faces[b][i]);
            diff /= static_cast<float>(faces[a].size());
            if (diff < closest) closest = diff, pair = names[a] + " and " + names[b];
        }
    EXPECT_GT(closest, 0.03f) << pair << " look alike";
}

TEST(GamePicturesTest, AWindowPaintsEveryPictureIntoOneSheetAndAHeadlessRunPaintsNone) {
    for (const PictureDetail detail : {PictureDetail::sizes_only, PictureDetail::painted}) {
        AssetLibrary assets;
        KeepLines log;
        register_pictures(assets, picture_folder(), detail, log);
        EXPECT_TRUE(log.lines.empty());
        ASSERT_GE(assets.sprites().size(), 26u);
        const Sprite* face = assets.find_sprite("Face07");
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->width, 112);
        EXPECT_EQ(face->height, 112);
        for (const auto& [name, s] : assets.sprites()) {
            if (detail == PictureDetail::painted) {
                EXPECT_NE(s->sheet, nullptr) << name;
            } else {
                EXPECT_FALSE(s->has_pixels()) << name;
            }
        }
        EXPECT_EQ(assets.sprite_sheets().size(), detail == PictureDetail::painted ? 1u : 0u);
    }
}

}  // namespace
}  // namespace ga::pictures
