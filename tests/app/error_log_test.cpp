// grabarena.log: private from its first byte, and a line that could not be
// written does not stop the lines after it from reaching the file.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/error_log.hpp"

namespace ga {
namespace {

class ErrorLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "ga-log-test-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string contents(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path dir;
};

TEST_F(ErrorLogTest, ANewLogIsReadableByItsOwnerOnly) {
    const ::mode_t old_mask = ::umask(0);  // even a permissive umask
    ErrorLog log(dir / "grabarena.log");
    log.error("prefs: something");
    ::umask(old_mask);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "grabarena.log").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(contents(dir / "grabarena.log").find(" prefs: something\n"), std::string::npos);
}

TEST_F(ErrorLogTest, ALogWhoseDirectoryComesLaterGetsTheLinesFromThenOn) {
    const auto file = dir / "later" / "grabarena.log";
    ErrorLog log(file);
    log.error("prefs: cannot save");
    std::filesystem::create_directory(dir / "later");
    log.error("prefs: saving works again");
    const std::string text = contents(file);
    EXPECT_EQ(text.find("cannot save"), std::string::npos);
    EXPECT_NE(text.find("works again"), std::string::npos) << text;
}

// A full disk, as the file-size limit makes one: the first line after the
// limit fails; once there is room again the next line reaches the file.
// Runs in a child, since the limit is the whole process's.
TEST_F(ErrorLogTest, ALineAfterAFailedWriteStillReachesTheFile) {
    const auto file = dir / "grabarena.log";
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        ErrorLog log(file);
        log.error("first");
        struct stat st {};
        ::stat(file.c_str(), &st);
        rlimit limit{static_cast<rlim_t>(st.st_size), RLIM_INFINITY};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        log.error("prefs: cannot save: No space left on device");
        limit.rlim_cur = RLIM_INFINITY;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
        log.error("prefs: saving works again");
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const std::string text = contents(file);
    EXPECT_NE(text.find(" first\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("No space"), std::string::npos) << text;
    EXPECT_NE(text.find(" prefs: saving works again\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace ga
