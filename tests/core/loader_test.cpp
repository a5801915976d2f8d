// Broken scene data stops the load with one error line that names the file,
// the object and the field, and leaves the game in the scene it was in.
#include <unistd.h>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/dump.hpp"
#include "platform/fields.hpp"
#include "platform/navigation.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/ui.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

// Feeds small scenes, written as JSON text, to the loader and checks either the one error line it
// logs or the values it sets. This component gives the broken scenes a field of several kinds to
// get wrong: whole number, float, object, component handle and list. The tables of broken cases
// all run through one parameterised test, while separate tests cover the values that must load.
// The asset library tests at the end write real files to a temporary directory, because they check
// reading from disk and the file name in the error.
class Holder : public Component {
public:
    // The registry is given no name for this type in add<Holder>(), so scene data refers to it by
    // this one.
    static constexpr std::string_view kTypeName = "Holder";
    std::int32_t count = 0;
    float speed = 0;
    Object* target = nullptr;
    Handle<Collider> collider;
    std::vector<std::int32_t> numbers;
    // The names listed here are the keys that scene data may use for this type. That is why the
    // misspelt "cuont" is refused as an unknown field instead of being skipped.
    void visit_fields(FieldVisitor& v) override {
        v("count", count);
        v("speed", speed);
        v("target", target);
        v("collider", collider);
        v("numbers", numbers);
    }
};

// The objects text is pasted unchanged into the scene, so it must be a complete JSON array,
// brackets included. The expected text is only searched for, so a case can pin as much or as
// little of the message as it cares about.
struct BrokenCase {
    const char* name;
    const char* objects;   // the scene's objects array
    const char* expected;  // text the error line must contain
};

class BrokenSceneTest : public ::testing::TestWithParam<BrokenCase> {};

// Loads a good scene first, so that there is a scene to stay in, then the broken one. The broken
// scene must be well-formed JSON: its fault has to come up in the load and not when the text is
// added.
TEST_P(BrokenSceneTest, LoadStopsWithOneLineNamingTheFault) {
    const BrokenCase& c = GetParam();
    TestWorld world;
    world.registry.add<Holder>();
    world.add_scene(R"({"name": "Good", "buildIndex": 0, "objects": [{"name": "Keep"}]})");
    world.add_scene(std::string(R"({"name": "Bad", "buildIndex": 1, "objects": )") + c.objects + "}");
    world.start();
    world.load("Good");
    // Only lines logged by the broken load may count towards the one line expected below.
    world.log.lines.clear();
    world.load("Bad");
    // This must stop the test on failure, since the next line reads the first entry and the log
    // could be empty.
    ASSERT_EQ(world.log.lines.size(), 1u);
    const std::string& line = world.log.lines[0];
    EXPECT_NE(line.find("test-scene.json"), std::string::npos) << line;
    EXPECT_NE(line.find(c.expected), std::string::npos) << line;
    EXPECT_EQ(world.engine->scene()->name(), "Good") << "the game stays where it was";
    // The name alone would not show that the old objects survived, so one of them is looked up as
    // well.
    EXPECT_NE(world.engine->scene()->find("Keep"), nullptr);
}

// Similar faults are kept apart by their message. "Nowhere" names no object at all, "A:Collider"
// names an object that has no such component, and "A:Holder" finds a component that is not a
// Collider. Nested faults give the full path, as in "P/C", and faults in a list of calls give the
// index, as in "calls[0]".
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

// GoogleTest builds the test's name from this text, so each case name must be unique within its
// table and use only letters, digits and underscores.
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

// Runs the same test over another table. The prefix keeps the test names apart, so a case name may
// appear again in a different table.
INSTANTIATE_TEST_SUITE_P(Names, BrokenSceneTest, ::testing::ValuesIn(kBrokenNames), case_name);

// Numbers a 32-bit float cannot hold, and values outside the range a field
// takes: a place far beyond any arena, a scale that collapses or explodes an
// object, a negative speed or radius, a navigation cell of no size.
const BrokenCase kOutOfRange[] = {
    {"PositionPastFloat", R"([{"name": "A", "position": [1e39, 0, 0]}])",
     R"(object "A": field "position": 1e+39 is not a finite 32-bit number)"},
    {"FieldPastFloat", R"([{"name": "A", "components": [{"type": "Holder", "speed": -3.5e38}]}])",
     R"(field "Holder.speed": -3.5e+38 is not a finite 32-bit number)"},
    {"ColourPastFloat", R"([{"name": "A", "components": [{"type": "Renderer", "color": [1, 1, 1e300, 1]}]}])",
     R"(field "Renderer.color": 1e+300 is not a finite)"},
    {"RotationPastFloat", R"([{"name": "A", "rotation": [0, 1e39, 0]}])", R"(field "rotation": 1e+39)"},
    {"FarPosition", R"([{"name": "A", "position": [0, 1000001, 0]}])", R"(field "position": 1000001 is beyond +-1e6)"},
    {"FarChild", R"([{"name": "P", "children": [{"name": "C", "position": [0, 0, -2e6]}]}])",
     R"(object "P/C": field "position": -2e+06 is beyond +-1e6)"},
    {"HugeColliderSize", R"([{"name": "A", "components": [{"type": "Collider", "size": [1, 1e30, 1]}]}])",
     R"(field "Collider.size": 1e+30 is beyond +-1e6)"},
    {"ZeroScale", R"([{"name": "A", "scale": [1, 0, 1]}])", R"(field "scale": a scale cannot be 0)"},
    {"HugeScale", R"([{"name": "A", "scale": [1e30, 1, 1]}])", R"(field "scale": 1e+30 is beyond +-1e4)"},
    {"ZeroMeshScale", R"([{"name": "A", "components": [{"type": "Renderer", "meshScale": [0, 0, 0]}]}])",
     R"(field "Renderer.meshScale": a scale cannot be 0)"},
    {"NegativeAgentSpeed", R"([{"name": "A", "components": [{"type": "NavMeshAgent", "speed": -1}]}])",
     R"(field "NavMeshAgent.speed": -1 cannot be negative)"},
    {"NegativeAcceleration", R"([{"name": "A", "components": [{"type": "NavMeshAgent", "acceleration": -0.5}]}])",
     R"(field "NavMeshAgent.acceleration": -0.5 cannot be negative)"},
    {"NegativeColliderRadius", R"([{"name": "A", "components": [{"type": "Collider", "radius": -0.25}]}])",
     R"(field "Collider.radius": -0.25 cannot be negative)"},
    {"ZeroCellSize", R"([{"name": "A", "components": [{"type": "NavMeshSurface", "cellSize": 0}]}])",
     R"(object "A": field "NavMeshSurface.cellSize": 0 is outside (0, 10])"},
    {"NegativeCellSize", R"([{"name": "A", "components": [{"type": "NavMeshSurface", "cellSize": -1}]}])",
     R"(field "NavMeshSurface.cellSize": -1 is outside (0, 10])"},
    {"CoarseCellSize", R"([{"name": "A", "components": [{"type": "NavMeshSurface", "cellSize": 10.5}]}])",
     R"(field "NavMeshSurface.cellSize": 10.5 is outside (0, 10])"},
};

// The float check comes before the range check. A position of 1e39 breaks both rules and is
// reported as not a finite 32-bit number, whereas 1e30 fits a float, whose largest value is about
// 3.4e38, and is reported as beyond the range of its field.
INSTANTIATE_TEST_SUITE_P(Limits, BrokenSceneTest, ::testing::ValuesIn(kOutOfRange), case_name);

// The edges of each range load as written: a mirror is a scale, a standing
// agent a speed, and the limits themselves are inside.
TEST(FieldLimitTest, ValuesAtTheEdgesLoad) {
    // All the edge values share one scene, so a single refused value leaves its error line in the
    // log and fails the test at the first check.
    TestWorld world;
    world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [
        {"name": "A", "position": [1e6, -1e6, 0], "scale": [-1, 1e4, -1e4], "components": [
            {"type": "NavMeshAgent", "speed": 0, "acceleration": 0, "radius": 0},
            {"type": "NavMeshSurface", "cellSize": 10},
            {"type": "Collider", "size": [1e6, 1e-30, -1e6]}]},
        {"name": "B", "components": [{"type": "NavMeshSurface", "cellSize": 1e-3}]}]})");
    world.start();
    world.load("S");
    // The first log line is read only when the check fails, and then the log is not empty.
    ASSERT_TRUE(world.log.lines.empty()) << world.log.lines[0];
    const Object& a = *world.engine->scene()->find("A");
    // Exact comparison is fine here, as -1, 10 and 0 are all held exactly by a float.
    EXPECT_EQ(a.local_scale().x, -1.0f);
    EXPECT_EQ(a.get_component<NavMeshSurface>()->cellSize, 10.0f);
    EXPECT_EQ(a.get_component<NavMeshAgent>()->speed, 0.0f);
}

// Every name of every table loads, and a dump shows it as it was written.
template <class E>
void expect_every_name_round_trips(std::string_view type, std::string_view field) {
    // The list comes from the enum's own table, so a name added there is tested without a change
    // here. The enum type E picks the table.
    for (const std::string_view name : names_of(E{})) {
        SCOPED_TRACE(std::string(type) + "." + std::string(field) + " = " + std::string(name));
        // A new world for each name keeps the scenes and log lines of one round out of the next.
        TestWorld world;
        // For Collider, shape and box this builds {"type": "Collider", "shape": "box"}. The name
        // goes in without escaping, so it may not contain a quote or a backslash.
        world.add_scene(
            std::string(R"({"name": "S", "buildIndex": 0, "objects": [{"name": "A", "components": [{"type": ")") +
            std::string(type) + R"(", ")" + std::string(field) + R"(": ")" + std::string(name) + R"("}]}]})");
        world.start();
        world.load("S");
        ASSERT_TRUE(world.log.lines.empty()) << world.log.lines[0];
        const auto dumped = nlohmann::json::parse(dump_object(*world.engine->scene()->find("A")));
        // The object has just one component, so the dump holds it as an object and not as an
        // array, and the field can be looked up by name directly.
        EXPECT_EQ(dumped["components"][std::string(type)][std::string(field)], std::string(name));
    }
}

TEST(NamedFieldTest, EveryNameLoadsAndDumpsAsWritten) {
    expect_every_name_round_trips<Collider::Shape>("Collider", "shape");
    expect_every_name_round_trips<Renderer::Mesh>("Renderer", "mesh");
    expect_every_name_round_trips<Animator::Motion>("Animator", "animation");
}

// The round trip alone would still pass if two names in a table were swapped, because loading and
// dumping would agree with each other. This ties one name of each table to its enumerator.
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
        // The process id keeps test processes that run at the same time out of each other's files.
        const auto dir = std::filesystem::temp_directory_path() / ("ga-assets-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        { std::ofstream(dir / "scenes" / "broken.json") << text; }
        // The stream that wrote the file was a temporary and closed at the end of its statement,
        // so the full text is on disk before the library reads it.
        AssetLibrary lib;
        std::string error;
        EXPECT_FALSE(lib.load_directory(dir, error)) << text;
        EXPECT_NE(error.find("broken.json"), std::string::npos) << error;
        EXPECT_NE(error.find("bad JSON"), std::string::npos) << error;
        // Both rounds use the same directory, so it is removed before the next one writes its
        // file.
        std::filesystem::remove_all(dir);
    }
}

// Data nested a million deep once overflowed the stack while the scene was
// copied; now the file is refused at the first level past the limit.
TEST(AssetLibraryTest, NestingPastTheLimitNamesTheFile) {
    const auto dir = std::filesystem::temp_directory_path() / ("ga-nesting-" + std::to_string(::getpid()));
    // The top-level object is the first level, so one bracket pair fewer than the level count is
    // added: 64 levels are the object and 63 arrays. The count must be at least 2, as with 1 the
    // "objects" key would have no value.
    const auto nested = [](int levels) {
        return R"({"name": "N", "buildIndex": 3, "objects": )" +
               std::string(static_cast<std::size_t>(levels - 1), '[') +
               std::string(static_cast<std::size_t>(levels - 1), ']') + "}";
    };
    struct Case {
        int levels;  // counting the file's own top-level object
        bool loads;
    };
    // The limit itself must load and one level more must not, which pins the edge exactly. The
    // million levels check that refusal does not depend on handling the full depth first.
    for (const Case c : {Case{kMaxAssetNesting, true}, Case{kMaxAssetNesting + 1, false}, Case{1000000, false}}) {
        SCOPED_TRACE(c.levels);
        std::filesystem::create_directories(dir / "scenes");
        { std::ofstream(dir / "scenes" / "deep.json") << nested(c.levels); }
        AssetLibrary lib;
        std::string error;
        EXPECT_EQ(lib.load_directory(dir, error), c.loads) << error;
        if (!c.loads) {
            // The limit is spelt out as 64 in this text, so changing it means changing this line
            // too.
            EXPECT_NE(error.find("deep.json: arrays and objects nest deeper than 64 levels"), std::string::npos)
                << error;
        }
        std::filesystem::remove_all(dir);
    }
}

// No scene is loaded and nothing uses the template, so the fault can come to light only through
// validate_assets. The mesh is given as a number where a name is required, and start() still gets
// through with it.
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
