// The dump line of an object and the JSON text rules behind it.
#include <gtest/gtest.h>

#include "engine/core/dump.hpp"
#include "engine/core/json_writer.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

// Checks number and string formatting as exact text, then loads a one-object scene and reads its
// dump back through a JSON parser. The formatting tests call the helpers directly and need no
// world. The dump test compares parsed values, so key order and spacing in the line are free to
// change while names and values are not.
TEST(JsonTextTest, FloatsPrintAsTheShortestTextThatReadsBack) {
    EXPECT_EQ(format_float(0.07f), "0.07");
    EXPECT_EQ(format_float(2.2f), "2.2");
    EXPECT_EQ(format_float(4.0f), "4");
    EXPECT_EQ(format_float(-0.5f), "-0.5");
    EXPECT_EQ(format_double(0.1), "0.1");
    // Seven digits would not do here: 0.3333333 reads back as the float just below this one, so
    // the eighth digit is needed.
    EXPECT_EQ(format_float(1.0f / 3.0f), "0.33333334");
}

TEST(JsonTextTest, InvalidUtf8BecomesReplacementCharacters) {
    struct Case {
        std::string in;
        std::string out;
    };
    // Bad input is replaced byte by byte: the cut-off pair E2 82 gives two replacement characters,
    // and C3 followed by "(" gives one and keeps the "(".
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"quote\" back\\ nl\n", "\"quote\\\" back\\\\ nl\\n\""},
        {"\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},
        {"bad\xFF", "\"bad\xEF\xBF\xBD\""},
        {"\xC3(", "\"\xEF\xBF\xBD(\""},
        {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},  // a surrogate is not UTF-8
        {std::string("\x01", 1), "\"\\u0001\""},
    };
    for (const Case& c : cases) {
        std::string out;
        append_json_string(out, c.in);
        EXPECT_EQ(out, c.out);
    }
}

TEST(DumpTest, ObjectLineShowsFlagsPlacementChildrenAndEngineComponents) {
    TestWorld world;
    world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [
        {"name": "Box", "tag": "Arena", "position": [1, 2, 3], "scale": [0.5, 1, 1],
         "components": [{"type": "Renderer", "mesh": "box", "color": [1, 0, 0, 0.25]},
                        {"type": "Collider", "shape": "sphere", "isTrigger": true},
                        {"type": "Collider", "shape": "box"}],
         "children": [{"name": "Kid", "active": false}]}]})");
    world.start();
    SceneImpl& s = world.load("S");
    const nlohmann::json j = nlohmann::json::parse(dump_object(*s.find("Box")));
    EXPECT_EQ(j["object"], "Box");
    EXPECT_EQ(j["active"], true);
    EXPECT_EQ(j["activeInHierarchy"], true);
    EXPECT_EQ(j["tag"], "Arena");
    EXPECT_EQ(j["position"], nlohmann::json::parse("[1, 2, 3]"));
    EXPECT_EQ(j["scale"], nlohmann::json::parse("[0.5, 1, 1]"));
    EXPECT_EQ(j["children"], nlohmann::json::parse(R"(["Kid"])"));
    EXPECT_EQ(j["components"]["Renderer"]["color"], nlohmann::json::parse("[1, 0, 0, 0.25]"));
    // This must stop the test on failure, because indexing a JSON object with a number, as the
    // next lines do, throws. The single Renderer above is a plain object.
    ASSERT_TRUE(j["components"]["Collider"].is_array()) << "two of a type appear as an array, in order";
    EXPECT_EQ(j["components"]["Collider"][0]["shape"], "sphere");
    EXPECT_EQ(j["components"]["Collider"][0]["isTrigger"], true);
    EXPECT_EQ(j["components"]["Collider"][1]["shape"], "box");
    // A child is found by its path from the root object, and being inactive does not hide it from
    // find.
    const nlohmann::json kid = nlohmann::json::parse(dump_object(*s.find("Box/Kid")));
    EXPECT_EQ(kid["active"], false);
    EXPECT_EQ(kid["tag"], "");
}

}  // namespace
}  // namespace ga::test
