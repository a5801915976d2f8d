// What a game instance makes of its data directory: created private, with
// a private log that gets the start-up lines too, and one writer per
// directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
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

// The sound is set up with the game; what it has to say then (here a clip
// file that does not parse) belongs in the player's log file like any line.
TEST(GameInstanceData, TheSoundsStartUpLinesReachTheLogFile) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ga-instance-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root = pattern;
    const std::filesystem::path shipped = std::filesystem::path(GA_SOURCE_DIR) / "assets";
    const std::filesystem::path assets = root / "assets";
    std::filesystem::create_directories(assets / "audio");
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        if (entry.path().filename() != "audio")
            std::filesystem::create_symlink(entry.path(), assets / entry.path().filename());
    }
    for (const auto& entry : std::filesystem::directory_iterator(shipped / "audio"))
        std::filesystem::create_symlink(entry.path(), assets / "audio" / entry.path().filename());
    std::ofstream(assets / "audio" / "cracked.json") << "{\"notes\": [";
    {
        GameOptions options;
        options.assets_dir = assets;
        options.data_dir = root / "data";
        std::string error;
        auto game = GameInstance::create(options, error);
        ASSERT_TRUE(game) << error;
    }
    std::ifstream in(root / "data" / "grabarena.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("cracked.json"), std::string::npos) << log;
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace ga
