// What a game instance makes of its data directory: created private, with
// a private log, and one writer per directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/game_instance.hpp"

namespace ga {
namespace {

::mode_t mode_of(const std::filesystem::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 0;
}

TEST(GameInstanceData, ANewDataDirectoryAndItsLogArePrivate) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ga-instance-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root = pattern;
    const auto data = root / "share" / "grab-arena";
    const ::mode_t old_mask = ::umask(0022);  // the usual one, which leaves files world-readable
    {
        GameOptions options;
        options.data_dir = data;
        std::string error;
        auto game = GameInstance::create(options, error);
        ASSERT_TRUE(game) << error;
        game->log().error("a line");
    }
    ::umask(old_mask);
    EXPECT_EQ(mode_of(root / "share"), 0700u);
    EXPECT_EQ(mode_of(data), 0700u);
    EXPECT_EQ(mode_of(data / "grabarena.log"), 0600u);
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace ga
