// Reading picture descriptions is strict: one line names the field and the
// problem, so a typo in a shape never paints something else silently.
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/pictures/picture_description.hpp"

namespace ga::pictures {
namespace {

// One description with a single fault. The name becomes part of the test's name, so it must be
// unique in the table and made of letters, digits or underscores.
struct BrokenCase {
    const char* name;
    const char* json;
    const char* expected;  // what the line must contain
};

class BrokenPictureTest : public ::testing::TestWithParam<BrokenCase> {};

// The JSON text itself must be well formed, because nlohmann's parse throws on bad syntax before
// parse_picture is reached. Unreadable files are covered by the folder test further down.
TEST_P(BrokenPictureTest, IsRefusedWithOneLineNamingTheField) {
    const BrokenCase& c = GetParam();
    PictureDescription d;
    std::string error;
    EXPECT_FALSE(parse_picture("Pic", nlohmann::json::parse(c.json), d, error));
    // Searching backwards from position 0 can match only at the very start, so the line has to
    // open with the picture's name.
    EXPECT_EQ(error.rfind("Pic: ", 0), 0u) << error;
    // Only a part of the line is compared, so the rest of the wording may change without touching
    // the table.
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
}

// Each entry is valid except for the one thing its name says, so that no other complaint can come
// first. The expected text gives the path down to the element, as in shapes[0].center[1] for the
// second coordinate of the first shape, and usually the start of the problem too. A new field or
// limit in the parser deserves an entry here.
const BrokenCase kBroken[] = {
    {"NoSize", R"({"shapes": []})", "size: missing"},
    {"FractionalSize", R"({"size": [10.5, 10], "shapes": []})", "size: expected whole pixels"},
    {"HugeSize", R"({"size": [5000, 10], "shapes": []})", "size[0]: must be from 1 to 1024"},
    {"NoShapes", R"({"size": [8, 8]})", "shapes: missing"},
    {"UnknownTopKey", R"({"size": [8, 8], "shapes": [], "colour": 1})", "colour: unknown field"},
    {"UnknownShape", R"({"size": [8, 8], "shapes": [{"shape": "blob", "color": "#ffffff"}]})",
     "shapes[0].shape: \"blob\""},
    {"MissingRadius", R"({"size": [8, 8], "shapes": [{"shape": "circle", "center": [4, 4], "color": "#ffffff"}]})",
     "shapes[0].radius: missing"},
    {"NegativeRadius",
     R"({"size": [8, 8], "shapes": [{"shape": "circle", "center": [4, 4], "radius": -1, "color": "#ffffff"}]})",
     "shapes[0].radius: must be from 0"},
    {"BadHexColour",
     R"({"size": [8, 8], "shapes": [{"shape": "circle", "center": [4, 4], "radius": 1, "color": "#ggg000"}]})",
     "shapes[0].color"},
    {"ChannelOutOfRange",
     R"({"size": [8, 8], "shapes": [{"shape": "circle", "center": [4, 4], "radius": 1, "color": [2, 0, 0]}]})",
     "shapes[0].color[0]: must be from 0 to 1"},
    {"TwoPointPolygon",
     R"({"size": [8, 8], "shapes": [{"shape": "polygon", "points": [[0, 0], [1, 1]], "color": "#ffffff"}]})",
     "shapes[0].points: expected at least three"},
    {"BackwardArc", R"({"size": [8, 8], "shapes": [{"shape": "arc", "center": [4, 4], "radius": 2, "from": 90, "to": 10,
                      "width": 1, "color": "#ffffff"}]})",
     "shapes[0].to: must not be less"},
    {"TypoInShapeKey",
     R"({"size": [8, 8], "shapes": [{"shape": "circle", "center": [4, 4], "radius": 1, "color": "#ffffff",
                         "outlin": 2}]})",
     "shapes[0].outlin: unknown field"},
    {"NotANumber",
     R"({"size": [8, 8], "shapes": [{"shape": "rect", "center": [4, "4"], "size": [1, 1], "color": "#ffffff"}]})",
     "shapes[0].center[1]: expected a number"},
};

// Without this the cases would be numbered, and a failure would not say which fault slipped
// through.
std::string case_name(const ::testing::TestParamInfo<BrokenCase>& p) { return p.param.name; }
INSTANTIATE_TEST_SUITE_P(Pictures, BrokenPictureTest, ::testing::ValuesIn(kBroken), case_name);

TEST(PictureDescriptionTest, ReadsEveryShapeWithItsColoursAndDefaults) {
    PictureDescription d;
    std::string error;
    // The view is larger than the size by the same factor on both axes (64 / 100 = 32 / 50 =
    // 0.64), and the two are checked separately below so that a mix-up would show.
    ASSERT_TRUE(parse_picture("Pic", nlohmann::json::parse(R"({"size": [64, 32], "view": [100, 50], "shapes": [
        {"shape": "circle", "center": [10, 10], "radius": 5, "color": "#ff000080"},
        {"shape": "rect", "center": [50, 25], "size": [20, 10], "corner": 30, "color": [0, 1, 0], "gradient": "#0000ff",
         "rotate": 45, "outline": 2},
        {"shape": "arc", "center": [50, 25], "radius": 10, "from": -90, "to": 90, "width": 3, "color": "#000000"}
        ]})"),
                              d, error))
        << error;
    EXPECT_EQ(d.name, "Pic");
    EXPECT_EQ(d.width, 64);
    EXPECT_EQ(d.height, 32);
    EXPECT_FLOAT_EQ(d.view.x, 100.0f);
    ASSERT_EQ(d.shapes.size(), 3u);
    // The last two hex digits are the alpha: 80 in hex is 128.
    EXPECT_EQ(d.shapes[0].color, Color::from_bytes(255, 0, 0, 128));
    EXPECT_EQ(d.shapes[0].bottom_color, d.shapes[0].color) << "no gradient: one colour";
    const auto& r = std::get<Rect>(d.shapes[1].geometry);
    // The file asks for 30 on a 20 x 10 rectangle; half of the shorter side is 5.
    EXPECT_FLOAT_EQ(r.corner, 5.0f) << "a corner never exceeds half the shorter side";
    // Six hex digits leave the alpha out, which has to mean fully opaque.
    EXPECT_EQ(d.shapes[1].bottom_color, Color::from_bytes(0, 0, 255, 255));
    EXPECT_FLOAT_EQ(d.shapes[1].rotate, 45.0f);
    EXPECT_FLOAT_EQ(d.shapes[1].outline, 2.0f);
    EXPECT_TRUE(std::holds_alternative<Arc>(d.shapes[2].geometry));
    EXPECT_EQ(error.size(), 0u);
}

TEST(PictureDescriptionTest, AFolderLoadsItsGoodFilesAndNamesEachBrokenOne) {
    // The process id keeps test runs going on at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("ga-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement, before the folder is read.
    const auto put = [&](const char* file, const char* text) { std::ofstream(dir / file) << text; };
    // B is written before A on purpose: the name order checked below cannot then come from the
    // order of creation alone.
    put("B.json", R"({"size": [4, 4], "shapes": []})");
    put("A.json", R"({"size": [2, 3], "shapes": []})");
    put("Broken.json", R"({"size": [4, 4], "shapes": [{"shape": "circle"}]})");
    put("NotJson.json", "{size");
    // Neither a picture nor an error: the two counts below hold only if files that are not .json
    // are passed over without a word.
    put("notes.txt", "not a picture");
    std::vector<std::string> errors;
    const auto pictures = read_picture_folder(dir, errors);
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_EQ(pictures[0].name, "A") << "in name order";
    EXPECT_EQ(pictures[0].height, 3);
    // The errors are expected in name order as well, Broken before NotJson, and each starts from
    // the file's name rather than the picture's alone.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Broken.json: shapes[0].center: missing"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("NotJson.json: not readable JSON"), std::string::npos) << errors[1];
    std::filesystem::remove_all(dir);

    // The folder was just removed, so the same path now stands for a missing one. The old errors
    // must go first, since exactly one line is expected.
    errors.clear();
    EXPECT_TRUE(read_picture_folder(dir, errors).empty());
    EXPECT_EQ(errors.size(), 1u) << "a missing folder is one line";
}

}  // namespace
}  // namespace ga::pictures
