// scripts/check-layers, the check CI runs on every change: an include that
// crosses a layer the wrong way fails it with a line naming the file, and
// includes that keep to their layers pass. Each case plants one file in a
// small tree of its own.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "run_script.hpp"
#include "support/case_name.hpp"

namespace {

namespace fs = std::filesystem;

using CheckResult = ga::test::ScriptResult;

// The root is quoted so that a path with spaces stays one argument. Standard error joins standard
// output, so the empty output asked of a passing case covers both streams.
CheckResult run_check(const fs::path& root) {
    const std::string command =
        std::string("\"") + GA_SOURCE_DIR + "/scripts/check-layers\" \"" + root.string() + "\" 2>&1";
    return ga::test::run_script(command);
}

// One file to plant and the verdict expected. The name also goes into the temporary directory's
// name, so it has to be unique within the table and usable in a path.
struct PlantCase {
    const char* name;
    const char* file;  // under src/
    const char* text;
    bool breaks;  // the check must fail and name the file
};

class LayerCheckTest : public ::testing::TestWithParam<PlantCase> {
protected:
    void SetUp() override {
        // The process id keeps test processes running at once out of each other's trees, and the
        // case name does the same for cases within one process. The removal that follows clears
        // what an interrupted run with the same id may have left.
        root_ = fs::temp_directory_path() / ("ga-layers-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(root_);
        // Every layer exists and starts clean.
        for (const char* layer : {"game/match", "platform", "engine/core", "app"}) {
            fs::create_directories(root_ / "src" / layer);
        }
        // Two permitted includes, game to platform and engine to engine. They give the check
        // something to accept in a failing tree too, where the test asserts that clean.cpp is not
        // reported.
        std::ofstream(root_ / "src/game/match/clean.cpp") << "#include \"platform/objects.hpp\"\n";
        std::ofstream(root_ / "src/engine/core/clean.cpp") << "#include \"engine/core/engine.hpp\"\n";
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_P(LayerCheckTest, FailsExactlyOnIncludesAcrossTheLayers) {
    const PlantCase& c = GetParam();
    const fs::path file = root_ / "src" / c.file;
    // Some cases plant in directories SetUp does not make, such as game/menu and engine/render_gl,
    // and an ofstream does not create missing directories.
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "// planted\n" << c.text << "\n";
    const CheckResult r = run_check(root_);
    if (c.breaks) {
        // Exactly 1 is wanted, not just non-zero: run_script gives -1 when the command did not
        // start or exit normally, and that must not count as a layer break being found.
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(std::string("src/") + c.file + ":2:"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("clean.cpp"), std::string::npos) << r.output;
    } else {
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output, "");
    }
}

const PlantCase kPlants[] = {
    {"GameIncludesEngine", "game/match/grab.cpp", "#include \"engine/core/scene_impl.hpp\"", true},
    {"GameHeaderIncludesEngine", "game/match/grab.hpp", "#include \"engine/core/engine.hpp\"", true},
    {"GameIncludesApp", "game/menu/menu.cpp", "#include \"app/game_instance.hpp\"", true},
    {"GameAngleBrackets", "game/match/grab.cpp", "#include <engine/core/engine.hpp>", true},
    {"GameSpacedDirective", "game/match/grab.cpp", "  #  include \"engine/core/engine.hpp\"", true},
    {"EngineIncludesGame", "engine/core/loader.cpp", "#include \"game/match/detect_col.hpp\"", true},
    {"BackendIncludesApp", "engine/render_gl/draw.cpp", "#include \"app/play_loop.hpp\"", true},
    {"PlatformIncludesGame", "platform/physics.hpp", "#include \"game/match/detect_col.hpp\"", true},
    {"PlatformIncludesEngine", "platform/physics.hpp", "#include \"engine/core/backends.hpp\"", true},
    {"GameIncludesPlatform", "game/match/grab.cpp", "#include \"platform/physics.hpp\"", false},
    {"GameIncludesGame", "game/match/grab.cpp", "#include \"game/progress/pref_keys.hpp\"", false},
    {"EngineIncludesPlatform", "engine/core/loader.cpp", "#include \"platform/fields.hpp\"", false},
    {"AppIncludesEverything", "app/main.cpp",
     "#include \"engine/core/engine.hpp\"\n#include \"game/match/detect_col.hpp\"", false},
    {"CommentedOutInclude", "game/match/grab.cpp", "// #include \"engine/core/engine.hpp\"", false},
    {"NameThatOnlyStartsAlike", "game/match/grab.cpp", "#include \"engineering/notes.hpp\"", false},
};

INSTANTIATE_TEST_SUITE_P(Plants, LayerCheckTest, ::testing::ValuesIn(kPlants), ga::test::CaseName{});

// The same check on the real source tree instead of a planted one. On failure the script's output
// is printed with the assertion, so the offending includes can be read from the test log.
TEST(LayerCheckOnThisTree, EveryIncludeKeepsToItsLayer) {
    const CheckResult r = run_check(GA_SOURCE_DIR);
    EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
