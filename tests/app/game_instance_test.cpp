// What a game instance makes of its data directory: created private, with
// a private log that gets the start-up lines too, and one writer per
// directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// What the start has to say before the store is known (a picture or a clip
// file that does not parse: the assets are read, and the sound set up, with
// the game) belongs in the player's log file like any line.
TEST(GameInstanceData, TheStartsEarlyLinesReachTheLogFile) {
    std::string pattern = (std::filesystem::temp_directory_path() / "ga-instance-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const std::filesystem::path root = pattern;
    const std::filesystem::path shipped = std::filesystem::path(GA_SOURCE_DIR) / "assets";
    const std::filesystem::path assets = root / "assets";
    // The shipped assets, but for one broken file in each of these folders.
    const std::filesystem::path broken[] = {"audio", "pictures"};
    std::filesystem::create_directories(assets);
    for (const auto& entry : std::filesystem::directory_iterator(shipped)) {
        if (std::find(std::begin(broken), std::end(broken), entry.path().filename()) == std::end(broken))
            std::filesystem::create_symlink(entry.path(), assets / entry.path().filename());
    }
    for (const std::filesystem::path& folder : broken) {
        std::filesystem::create_directories(assets / folder);
        for (const auto& entry : std::filesystem::directory_iterator(shipped / folder))
            std::filesystem::create_symlink(entry.path(), assets / folder / entry.path().filename());
        std::ofstream(assets / folder / ("Cracked" + folder.string() + ".json")) << "{\"cracked\": [";
    }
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
    for (const std::filesystem::path& folder : broken)
        EXPECT_NE(log.find("Cracked" + folder.string() + ".json"), std::string::npos) << folder << "\n" << log;
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace ga
