// scripts/check-format, which CI runs on every change: a file clang-format
// would change fails it by name, a formatted one (or one whose odd layout
// sits between "clang-format off" and "on") passes, and --fix leaves the
// file as the check wants it. Each case plants one file beside a copy of the
// tree's .clang-format.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "run_script.hpp"
#include "support/case_name.hpp"

namespace {

namespace fs = std::filesystem;

using CheckResult = ga::test::ScriptResult;

// The check with `args`, and with `path_first` ahead of PATH when it is given.
CheckResult run_check_with_path(const fs::path& path_first, const std::string& args) {
    std::string command;
    if (!path_first.empty()) command = "PATH=\"" + path_first.string() + ":$PATH\" ";
    command += std::string("\"") + GA_SOURCE_DIR + "/scripts/check-format\" " + args + " 2>&1";
    return ga::test::run_script(command);
}

CheckResult run_check(const std::string& args) { return run_check_with_path({}, args); }

std::string read_file(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct PlantCase {
    const char* name;
    const char* text;
    bool differs;  // the check must fail and name the file
};

class FormatCheckTest : public ::testing::TestWithParam<PlantCase> {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("ga-format-" + std::to_string(::getpid()) + "-" + GetParam().name);
        fs::remove_all(root_);
        fs::create_directories(root_);
        fs::copy_file(fs::path(GA_SOURCE_DIR) / ".clang-format", root_ / ".clang-format");
        file_ = root_ / "planted.cpp";
        std::ofstream(file_) << GetParam().text;
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string quoted_file() const { return "\"" + file_.string() + "\""; }
    fs::path root_, file_;
};

TEST_P(FormatCheckTest, FailsExactlyOnFilesClangFormatWouldChange) {
    const PlantCase& c = GetParam();
    const CheckResult r = run_check(quoted_file());
    if (c.differs) {
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find(file_.string() + "\n"), std::string::npos) << r.output;
    } else {
        EXPECT_EQ(r.status, 0) << r.output;
        EXPECT_EQ(r.output, "");
    }
}

TEST_P(FormatCheckTest, FixLeavesTheFileAsTheCheckWantsIt) {
    const PlantCase& c = GetParam();
    const CheckResult fixed = run_check("--fix " + quoted_file());
    EXPECT_EQ(fixed.status, 0) << fixed.output;
    if (!c.differs) {
        EXPECT_EQ(read_file(file_), c.text) << "a formatted file is left alone";
    }
    const CheckResult again = run_check(quoted_file());
    EXPECT_EQ(again.status, 0) << again.output;
}

const PlantCase kPlants[] = {
    {"Formatted", "int f(int a) { return a + 1; }\n", false},
    {"DoubleSpace", "int  x = 1;\n", true},
    {"WrongIndent", "void f() {\n  g();\n}\n", true},
    {"UnsortedIncludes", "#include <string>\n#include <memory>\n", true},
    // JavaScript as the web build embeds it: clang-format would split its === into == =.
    {"JavaScriptKeptBetweenOffAndOn",
     "// clang-format off\nEM_JS(int, f, (int a), {\n    if (a === 1) return 2;\n    return 0;\n});\n"
     "// clang-format on\n",
     false},
};

INSTANTIATE_TEST_SUITE_P(Plants, FormatCheckTest, ::testing::ValuesIn(kPlants), ga::test::CaseName{});

// A stand-in clang-format-14 first on PATH: it says it is version 14 and
// answers a dry run with a warning in a layout the check does not know.
class FormatCheckUnreadable : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("ga-format-" + std::to_string(::getpid()) + "-unreadable");
        fs::remove_all(root_);
        fs::create_directories(root_ / "bin");
        const fs::path tool = root_ / "bin/clang-format-14";
        std::ofstream(tool) << "#!/bin/sh\n"
                               "if [ \"$1\" = --version ]; then echo 'clang-format version 14.0.6'; exit 0; fi\n"
                               "echo 'planted.cpp(1,5): warning: code should be clang-formatted' >&2\n";
        fs::permissions(tool, fs::perms::owner_all);
        file_ = root_ / "planted.cpp";
        std::ofstream(file_) << "int  x = 1;\n";
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_, file_;
};

// A clang-format 14 whose report the check cannot read (another layout of
// its warnings, say) must fail the check, never pass it.
TEST_F(FormatCheckUnreadable, AReportNamingNoFileIsAnErrorNotAPass) {
    const CheckResult r = run_check_with_path(root_ / "bin", "\"" + file_.string() + "\"");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("reported something other than files to format"), std::string::npos) << r.output;
}

TEST(FormatCheckArguments, AMissingFileIsAnErrorNotAPass) {
    const CheckResult r = run_check("/nonexistent/planted.cpp");
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("no such file: /nonexistent/planted.cpp"), std::string::npos) << r.output;
}

}  // namespace
