// One writer per data directory: a second store on a directory that a live
// store holds says so in one line, plays with the saved values and never
// writes; the lock goes with its holder, however that ends.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "engine/prefs_file/file_prefs_store.hpp"
#include "prefs_test_support.hpp"
#include "support/kept_log.hpp"

namespace ga {
namespace {

using prefs_test::TempDir;
using test::KeptLog;

TEST(StoreLock, ASecondStoreReadsTheSavedValuesButNeverWrites) {
    TempDir dir;
    KeptLog first_log;
    auto first = std::make_unique<FilePrefsStore>(dir.path(), first_log);
    first->set_int("CoinsTotal", 5);
    first->flush();

    KeptLog second_log;
    auto second = std::make_unique<FilePrefsStore>(dir.path(), second_log);
    ASSERT_EQ(second_log.lines.size(), 1u);
    const std::string& line = second_log.lines[0];
    EXPECT_NE(line.find("another game (process " + std::to_string(::getpid()) + ")"), std::string::npos) << line;
    EXPECT_NE(line.find(dir.path().string()), std::string::npos) << line;
    EXPECT_NE(line.find("in memory"), std::string::npos) << line;
    EXPECT_FALSE(second->persistent());
    EXPECT_EQ(second->get_int("CoinsTotal"), 5);

    second->set_int("CoinsTotal", 100);
    second->flush();
    EXPECT_EQ(second->get_int("CoinsTotal"), 100) << "its own changes stay in memory";
    EXPECT_EQ(second->file_replacements(), 0u);
    first->set_int("CoinsTotal", 6);
    first->flush();
    second.reset();  // its last flush must not write either
    EXPECT_EQ(second_log.lines.size(), 1u);
    first.reset();
    EXPECT_TRUE(first_log.lines.empty());

    KeptLog third_log;
    FilePrefsStore third(dir.path(), third_log);
    EXPECT_TRUE(third_log.lines.empty()) << "the first store let go of the directory";
    EXPECT_TRUE(third.persistent());
    EXPECT_EQ(third.get_int("CoinsTotal"), 6);
}

// A child process opens the store and waits; the parent's store is the
// second one. Once the child is killed the directory is free again.
TEST(StoreLock, IsHeldAcrossProcessesAndDroppedWhenTheHolderIsKilled) {
    TempDir dir;
    {
        NullLog log;
        FilePrefsStore seed(dir.path(), log);
        seed.set_int("CoinsTotal", 40);
    }
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        NullLog log;
        FilePrefsStore holder(dir.path(), log);
        if (::write(ready[1], "r", 1) != 1) ::_exit(2);
        for (;;) ::pause();
    }
    ::close(ready[1]);
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1) << "the holder did not start";
    ::close(ready[0]);

    {
        KeptLog log;
        FilePrefsStore store(dir.path(), log);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("process " + std::to_string(child) + ")"), std::string::npos) << log.lines[0];
        EXPECT_EQ(store.get_int("CoinsTotal"), 40);
        store.set_int("CoinsTotal", 41);
    }

    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    KeptLog log;
    FilePrefsStore store(dir.path(), log);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.get_int("CoinsTotal"), 40) << "the second store's change was never saved";
}

}  // namespace
}  // namespace ga
