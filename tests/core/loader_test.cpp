// Broken scene data stops the load with one error line that names the file,
// the object and the field, and leaves the game in the scene it was in.
#include <unistd.h>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/dump.hpp"
#include "platform/fields.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/ui.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

class Holder : public Component {
public:
    static constexpr std::string_view kTypeName = "Holder";
    std::int32_t count = 0;
    float speed = 0;
    Object* target = nullptr;
    Handle<Collider> collider;
    std::vector<std::int32_t> numbers;
    void visit_fields(FieldVisitor& v) override {
        v("count", count);
        v("speed", speed);
        v("target", target);
        v("collider", collider);
        v("numbers", numbers);
    }
};

struct BrokenCase {
    const char* name;
    const char* objects;   // the scene's objects array
    const char* expected;  // text the error line must contain
};

class BrokenSceneTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSceneTest, LoadStopsWithOneLineNamingTheFault) {
    const BrokenCase& c = GetParam();
    TestWorld world;
    world.registry.add<Holder>();
    world.add_scene(R"({"name": "Good", "buildIndex": 0, "objects": [{"name": "Keep"}]})");
    world.add_scene(std::string(R"({"name": "Bad", "buildIndex": 1, "objects": )") + c.objects + "}");
    world.start();
    world.load("Good");
    world.log.lines.clear();
    world.load("Bad");
    ASSERT_EQ(world.log.lines.size(), 1u);
    const std::string& line = world.log.lines[0];
    EXPECT_NE(line.find("test-scene.json"), std::string::npos) << line;
    EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    EXPECT_EQ(world.engine->scene()->name(), "Good") << "the game stays where it was";
    EXPECT_NE(world.engine->scene()->find("Keep"), nullptr);
}

const BrokenCase kBroken[] = {
    {"UnknownComponent", R"([{"name": "A", "components": [{"type": "Nope"}]}])", "unknown component type \"Nope\""},
    {"UnknownField", R"([{"name": "A", "components": [{"type": "Holder", "cuont": 1}]}])",
     "\"Holder.cuont\": unknown field"},
    {"WrongTypeInt", R"([{"name": "A", "components": [{"type": "Holder", "count": "three"}]}])",
     "object \"A\": field \"Holder.count\": wrong type"},
    {"FractionForInt", R"([{"name": "A", "components": [{"type": "Holder", "count": 1.5}]}])", "Holder.count"},
    {"WrongTypeArray", R"([{"name": "A", "components": [{"type": "Holder", "numbers": [1, "x"]}]}])", "Holder.numbers"},
    {"DanglingObject", R"([{"name": "A", "components": [{"type": "Holder", "target": "Nowhere"}]}])",
     "no object at \"Nowhere\""},
    {"DanglingComponent", R"([{"name": "A", "components": [{"type": "Holder", "collider": "A:Collider"}]}])",
     "no such component"},
    {"WrongComponentType", R"([{"name": "A", "components": [{"type": "Holder", "collider": "A:Holder"}]}])",
     "wrong type"},
    {"DuplicateSibling", R"([{"name": "A"}, {"name": "A"}])", "object \"A\": field \"name\""},
    {"SlashInName", R"([{"name": "P", "children": [{"name": "a/b"}]}])", "may not contain"},
    {"HashInName", R"([{"name": "x#1"}])", "may not contain"},
    {"UnknownObjectKey", R"([{"name": "A", "colour": 1}])", "unknown object key"},
    {"BadPosition", R"([{"name": "A", "position": [1, 2]}])", "field \"position\""},
    {"NestedError",
     R"([{"name": "P", "children": [{"name": "C", "components": [{"type": "Holder", "speed": true}]}]}])",
     "object \"P/C\""},
    {"OneCallAndCalls", R"([{"name": "A", "components": [{"type": "Button", "operation": "Go", "calls": []}]}])",
     "either one call"},
    {"CallWithoutOperation", R"([{"name": "A", "components": [{"type": "Button", "calls": [{"target": null}]}]}])",
     "\"Button.calls[0].operation\""},
    {"UnknownCallKey",
     R"([{"name": "A", "components": [{"type": "Button", "calls": [{"operation": "Go", "targte": null}]}]}])",
     "\"Button.calls[0].targte\": unknown field"},
    {"DanglingCallTarget",
     R"([{"name": "A", "components": [{"type": "Button", "calls": [{"operation": "Go", "target": "B:Holder"}]}]}])",
     "\"Button.calls[0].target\": no object at \"B\""},
    {"OneCallWithoutOperation", R"([{"name": "A", "components": [{"type": "Button", "target": null}]}])",
     "\"Button.operation\""},
};

std::string case_name(const ::testing::TestParamInfo<BrokenCase>& param) { return param.param.name; }

INSTANTIATE_TEST_SUITE_P(Loader, BrokenSceneTest, ::testing::ValuesIn(kBroken), case_name);

// Fields that take one of a fixed set of names take exactly those names.
const BrokenCase kBrokenNames[] = {
    {"Capitalised", R"([{"name": "A", "components": [{"type": "Collider", "shape": "Box"}]}])",
     R"(object "A": field "Collider.shape": unknown name "Box" (expected "box", "sphere", "capsule" or "cone"))"},
    {"UnknownMesh", R"([{"name": "A", "components": [{"type": "Renderer", "mesh": "teapot"}]}])",
     R"(field "Renderer.mesh": unknown name "teapot" (expected "box", "sphere", "capsule", "cylinder", "cone", "plane", "torus", "star" or "crown"))"},
    {"Padded", R"([{"name": "A", "components": [{"type": "Renderer", "mesh": " box"}]}])", R"(unknown name " box")"},
    {"Plural", R"([{"name": "A", "components": [{"type": "Collider", "shape": "spheres"}]}])",
     R"(unknown name "spheres")"},
    {"Empty", R"([{"name": "A", "children": [{"name": "B", "components": [{"type": "Animator", "animation": ""}]}]}])",
     R"(object "A/B": field "Animator.animation": unknown name "" (expected "pulse", "bob", "spin" or "hold"))"},
    {"Number", R"([{"name": "A", "components": [{"type": "Collider", "shape": 1}]}])",
     R"(field "Collider.shape": wrong type: expected one of "box", "sphere", "capsule" or "cone")"},
    {"Null", R"([{"name": "A", "components": [{"type": "Animator", "animation": null}]}])",
     R"(field "Animator.animation": wrong type: expected one of)"},
};

INSTANTIATE_TEST_SUITE_P(Names, BrokenSceneTest, ::testing::ValuesIn(kBrokenNames), case_name);

// Every name of every table loads, and a dump shows it as it was written.
template <class E>
void expect_every_name_round_trips(std::string_view type, std::string_view field) {
    for (const std::string_view name : names_of(E{})) {
        SCOPED_TRACE(std::string(type) + "." + std::string(field) + " = " + std::string(name));
        TestWorld world;
        world.add_scene(
            std::string(R"({"name": "S", "buildIndex": 0, "objects": [{"name": "A", "components": [{"type": ")") +
            std::string(type) + R"(", ")" + std::string(field) + R"(": ")" + std::string(name) + R"("}]}]})");
        world.start();
        world.load("S");
        ASSERT_TRUE(world.log.lines.empty()) << world.log.lines[0];
        const auto dumped = nlohmann::json::parse(dump_object(*world.engine->scene()->find("A")));
        EXPECT_EQ(dumped["components"][std::string(type)][std::string(field)], std::string(name));
    }
}

TEST(NamedFieldTest, EveryNameLoadsAndDumpsAsWritten) {
    expect_every_name_round_trips<Collider::Shape>("Collider", "shape");
    expect_every_name_round_trips<Renderer::Mesh>("Renderer", "mesh");
    expect_every_name_round_trips<Animator::Motion>("Animator", "animation");
}

TEST(NamedFieldTest, NamesAreTheValuesTheEngineActsOn) {
    TestWorld world;
    world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [{"name": "A", "components": [
        {"type": "Collider", "shape": "capsule"}, {"type": "Renderer", "mesh": "torus"}, {"type": "Animator", "animation": "spin"}]}]})");
    world.start();
    world.load("S");
    const Object& a = *world.engine->scene()->find("A");
    EXPECT_EQ(a.get_component<Collider>()->shape, Collider::Shape::capsule);
    EXPECT_EQ(a.get_component<Renderer>()->mesh, Renderer::Mesh::torus);
    EXPECT_EQ(a.get_component<Animator>()->animation, Animator::Motion::spin);
}

TEST(AssetLibraryTest, BadJsonFileNamesTheFile) {
    // Cut short, and a number past the range of a double (which the JSON
    // library reports as another kind of error than a syntax error).
    for (const char* text : {"{ \"name\": \"X\", ", "{ \"name\": \"X\", \"buildIndex\": 1e400 }"}) {
        const auto dir = std::filesystem::temp_directory_path() / ("ga-assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        { std::ofstream(dir / "scenes" / "broken.json") << text; }
        AssetLibrary lib;
        std::string error;
        EXPECT_FALSE(lib.load_directory(dir, error)) << text;
        EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
        EXPECT_NE(error.find("bad JSON"), std::string::npos) << error;
        std::filesystem::remove_all(dir);
    }
}

TEST(AssetLibraryTest, ValidationReportsABrokenTemplateBeforePlay) {
    TestWorld world;
    world.add_template(R"({"template": "T", "root": {"name": "T", "components": [{"type": "Renderer", "mesh": 3}]}})");
    world.start();
    const std::string err = world.engine->validate_assets();
    EXPECT_NE(err.find("test-template.json"), std::string::npos) << err;
    EXPECT_NE(err.find("Renderer.mesh"), std::string::npos) << err;
}

}  // namespace
}  // namespace ga::test
