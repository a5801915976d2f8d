// Where the store lives: XDG_DATA_HOME when usable, else under HOME.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/prefs_file/data_dir.hpp"
#include "engine/prefs_file/file_prefs_store.hpp"
#include "support/case_name.hpp"
#include "support/scoped_env.hpp"

namespace ga {
namespace {

// Checks how the data directory is derived, first as a pure function of two strings and then
// through the process environment. The table tests hand data_dir_from the two base values
// directly, so they need no environment changes. The DefaultDataDir tests set the real variables
// through scoped guards and ask FilePrefsStore, which shows that the same rules apply there.
struct DataDirCase {
    const char* name;
    const char* xdg;
    const char* home;
    const char* expected;
};

class DataDirFrom : public ::testing::TestWithParam<DataDirCase> {};

TEST_P(DataDirFrom, FollowsTheBaseDirectoryRules) {
    const DataDirCase& c = GetParam();
    // Paths compare element by element, so a doubled slash would not show up here. An expected ""
    // means an empty path, the answer when neither base is usable.
    EXPECT_EQ(prefs_file::data_dir_from(c.xdg, c.home), std::filesystem::path(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Environments, DataDirFrom,
    ::testing::Values(DataDirCase{"xdg_set", "/x/data", "/home/ada", "/x/data/grab-arena"},
                      DataDirCase{"xdg_with_trailing_slash", "/x/data/", "/home/ada", "/x/data/grab-arena"},
                      DataDirCase{"xdg_unset", nullptr, "/home/ada", "/home/ada/.local/share/grab-arena"},
                      DataDirCase{"xdg_empty", "", "/home/ada", "/home/ada/.local/share/grab-arena"},
                      DataDirCase{"xdg_relative_is_ignored", "data", "/home/ada", "/home/ada/.local/share/grab-arena"},
                      DataDirCase{"xdg_dot_relative_is_ignored", "./data", "/home/ada",
                                  "/home/ada/.local/share/grab-arena"},
                      DataDirCase{"xdg_without_home", "/x/data", nullptr, "/x/data/grab-arena"},
                      DataDirCase{"nothing_usable", nullptr, nullptr, ""},
                      DataDirCase{"relative_home", nullptr, "home/ada", ""}, DataDirCase{"empty_home", "", "", ""}),
    ga::test::CaseName{});

using test_support::ScopedEnv;

TEST(DefaultDataDir, ReadsTheProcessEnvironment) {
    // This guard outlives the three inner blocks, so each one changes only XDG_DATA_HOME against
    // the same HOME.
    ScopedEnv home("HOME", "/home/ada");
    {
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/data");
        EXPECT_EQ(FilePrefsStore::default_data_dir(), std::filesystem::path("/srv/data/grab-arena"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", "relative");
        EXPECT_EQ(FilePrefsStore::default_data_dir(), std::filesystem::path("/home/ada/.local/share/grab-arena"));
    }
    {
        ScopedEnv xdg("XDG_DATA_HOME", nullptr);
        EXPECT_EQ(FilePrefsStore::default_data_dir(), std::filesystem::path("/home/ada/.local/share/grab-arena"));
    }
}

// With both variables gone the parent directory depends on the machine and the account, so only
// the last path element can be checked.
TEST(DefaultDataDir, WithoutHomeFallsBackToAnAbsoluteOrLocalDirectory) {
    ScopedEnv home("HOME", nullptr);
    ScopedEnv xdg("XDG_DATA_HOME", nullptr);
    const std::filesystem::path dir = FilePrefsStore::default_data_dir();
    EXPECT_EQ(dir.filename(), "grab-arena");
}

}  // namespace
}  // namespace ga
