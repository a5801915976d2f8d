// The one-file store: values survive a restart byte for byte, idle frames
// never touch the disk, a frame replaces the file at most once, and write
// failures are reported once and retried.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <variant>
#include <vector>

#include "engine/prefs_file/file_prefs_store.hpp"
#include "engine/prefs_file/memory_prefs.hpp"
#include "prefs_test_support.hpp"
#include "support/kept_log.hpp"

namespace ga {
namespace {

using prefs_test::TempDir;
using test::KeptLog;

// Exercises the store against real files in a temporary directory, mostly by writing, flushing,
// closing and opening again to see what reached the disk. The fixture owns the directory and the
// log, and the stores it opens share both, so a later open acts as a restart and reported problems
// gather in one place. Later tests swap in file calls that fail on demand, or use real obstacles
// such as a full device or a read-only directory. Since closing a store also saves, the order in
// which stores are closed and files are inspected matters.
class FileStore : public ::testing::Test {
protected:
    // Each call builds a separate store, so values can pass from one to the next only through the
    // file.
    std::unique_ptr<FilePrefsStore> open() { return std::make_unique<FilePrefsStore>(dir.path(), log); }

    TempDir dir;
    KeptLog log;
};

struct RoundTripCase {
    const char* name;
    std::string key;
    std::variant<std::int32_t, std::string> value;
};

// Gives 255 bytes, 1 to 255 in order. The counter is an int because an 8-bit one could never reach
// 256 and the loop would not end.
std::string all_bytes_but_nul() {
    std::string s;
    for (int b = 1; b < 256; ++b) s.push_back(static_cast<char>(b));
    return s;
}

// The formula stays within 1 to 255, so no NUL appears: index 0 gives 1, index 1 gives 132, index
// 2 gives 262 % 255 + 1 = 8. As 131 and 255 share no factor, the pattern repeats only after 255
// bytes, which makes shifted or dropped blocks visible.
std::string hundred_kilobytes() {
    std::string s(100 * 1024, '\0');
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<char>(1 + (i * 131) % 255);
    return s;
}

class FileStoreRoundTrip : public FileStore, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P(FileStoreRoundTrip, ValueSurvivesCloseAndReopen) {
    const RoundTripCase& c = GetParam();
    {
        // The inner scope destroys this store before the second one opens, so the values below
        // must come from the file.
        auto store = open();
        if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
            store->set_int(c.key, *i);
        } else {
            store->set_string(c.key, std::get<std::string>(c.value));
        }
        store->flush();
    }
    auto store = open();
    // The message after << is evaluated only on failure, when there is a line for front() to
    // return.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    if (const auto* i = std::get_if<std::int32_t>(&c.value)) {
        EXPECT_EQ(store->kind_of(c.key), Prefs::Kind::integer);
        // The fallback always differs from the stored value (1 for a stored 0, otherwise 0), so a
        // lost key cannot pass as a correct read.
        EXPECT_EQ(store->get_int(c.key, *i == 0 ? 1 : 0), *i);
    } else {
        EXPECT_EQ(store->kind_of(c.key), Prefs::Kind::text);
        const std::string got = store->get_string(c.key, "<fallback>");
        // Compared as a bool so that a failure prints the size and not 100 KB of raw bytes.
        EXPECT_TRUE(got == std::get<std::string>(c.value))
            << "text changed on the way (" << got.size() << " bytes back)";
    }
}

// Texts holding NUL bytes need an explicit length: the header lookalike is 7 letters plus 5 bytes,
// 12 in all, and without the count it would end at its first zero. The other cases aim at bytes
// that a line-based, quoted or UTF-8 format would alter, in keys as well as in values.
INSTANTIATE_TEST_SUITE_P(
    Values, FileStoreRoundTrip,
    ::testing::Values(
        RoundTripCase{"int_zero", "Zero", 0}, RoundTripCase{"int_one", "One", 1},
        RoundTripCase{"int_minus_one", "MinusOne", -1},
        RoundTripCase{"int_min", "Min", std::numeric_limits<std::int32_t>::min()},
        RoundTripCase{"int_max", "Max", std::numeric_limits<std::int32_t>::max()},
        RoundTripCase{"text_empty", "Empty", std::string()}, RoundTripCase{"text_100_kb", "Big", hundred_kilobytes()},
        RoundTripCase{"text_quotes", "Quotes", std::string("\"'`\\\"\\'")},
        RoundTripCase{"text_newlines", "Lines", std::string("one\ntwo\n\nthree\n")},
        RoundTripCase{"text_carriage_returns", "Returns", std::string("a\r\nb\rc\r")},
        RoundTripCase{"text_invalid_utf8", "Broken", std::string("\xFF\xC3\x28\xA0\xA1\xE2\x28\xA1\xF0\x28\x8C\xBC")},
        RoundTripCase{"text_every_byte_but_nul", "Bytes", all_bytes_but_nul()},
        RoundTripCase{"text_looks_like_header", "Header", std::string("GAPREFS\x1A\x01\x00\x00\x00", 12)},
        RoundTripCase{"key_empty", "", 5}, RoundTripCase{"key_odd_bytes", std::string("\xFF\xFE\r\n\t =\"[]"), 6},
        RoundTripCase{"key_invalid_utf8", std::string("\xC3\x28"), std::string("v")},
        RoundTripCase{"key_long", std::string(5000, 'k'), 7}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(FileStore, ManyValuesOfBothKindsSurviveTogether) {
    {
        auto store = open();
        for (int i = 0; i < 300; ++i) {
            // Runs from -150000 at i = 0 through 0 at i = 150 to 149000 at i = 299. All are
            // multiples of 1000, so the fallback of 1 used when reading back never matches a
            // stored value.
            store->set_int("int" + std::to_string(i), i * 1000 - 150000);
            store->set_string("text" + std::to_string(i), std::string(static_cast<std::size_t>(i), 'a' + i % 26));
        }
        store->flush();
    }
    auto store = open();
    for (int i = 0; i < 300; ++i) {
        ASSERT_EQ(store->get_int("int" + std::to_string(i), 1), i * 1000 - 150000) << i;
        ASSERT_EQ(store->get_string("text" + std::to_string(i)),
                  std::string(static_cast<std::size_t>(i), 'a' + i % 26));
    }
}

TEST_F(FileStore, MissingFileIsAQuietEmptyStore) {
    auto store = open();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(store->kind_of("CoinsTotal"), Prefs::Kind::absent);
    EXPECT_FALSE(store->has_unsaved_changes());
    EXPECT_EQ(store->file_path(), dir / "prefs.dat");
}

TEST_F(FileStore, NothingIsWrittenUntilSomethingChanges) {
    {
        auto store = open();
        store->flush();
        EXPECT_EQ(store->file_replacements(), 0u);
    }
    // Looked at after the store is gone, so this also covers the destructor, which must not create
    // a file when nothing changed.
    EXPECT_FALSE(std::filesystem::exists(dir / "prefs.dat"));
}

TEST(FileStoreDirectory, MissingDirectoriesAreCreatedPrivate) {
    TempDir root;
    KeptLog log;
    const auto dir = root / "a" / "b" / "grab-arena";
    {
        FilePrefsStore store(dir, log);
        store.set_int("x", 1);
        store.flush();
    }
    EXPECT_TRUE(log.lines.empty());
    ASSERT_TRUE(std::filesystem::is_regular_file(dir / "prefs.dat"));
    // Intermediate directories count too, not just the last one. The 0777 mask strips the file
    // type bits from st_mode and leaves the permissions.
    for (const auto& d : {root / "a", root / "a" / "b", dir}) {
        struct stat st {};
        ASSERT_EQ(::stat(d.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << d;
    }
}

TEST_F(FileStore, DestructorSavesTheLastFrame) {
    // The temporary store dies at the end of this statement with no flush() call, so only its
    // destructor can have saved the 99.
    open()->set_int("Coins", 99);
    EXPECT_EQ(open()->get_int("Coins"), 99);
}

TEST_F(FileStore, UnchangedWritesLeaveTheFileAlone) {
    auto store = open();
    store->set_int("Coins", 10);
    store->set_string("Name", "Ada");
    store->flush();
    ASSERT_EQ(store->file_replacements(), 1u);
    struct stat before {};
    ASSERT_EQ(::stat(store->file_path().c_str(), &before), 0);

    for (int frame = 0; frame < 5; ++frame) {
        store->set_int("Coins", 10);
        store->set_string("Name", "Ada");
        // Setting a key to the value it already holds must not mark the store as changed;
        // otherwise a game that writes its settings each frame would rewrite the file each frame.
        EXPECT_FALSE(store->has_unsaved_changes());
        store->flush();
    }
    EXPECT_EQ(store->file_replacements(), 1u);
    struct stat after {};
    ASSERT_EQ(::stat(store->file_path().c_str(), &after), 0);
    // A replace renames a new file into place, which brings a new inode number, so an equal st_ino
    // backs up the store's own counter with evidence from the file system.
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file was replaced";
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
}

struct ChangeCase {
    const char* name;
    // Takes the Prefs interface so the same write can be applied to the file store and to the
    // in-memory model it is compared with.
    void (*write)(Prefs&);
};

// Each starts from Coins = 10 (int), Name = "Ada" (text), saved.
class FileStoreChange : public FileStore, public ::testing::WithParamInterface<ChangeCase> {};

// The change is applied to a saved store and to a MemoryPrefs with the same starting values; after
// reopening, both must answer alike.
TEST_P(FileStoreChange, IsSavedAtTheNextFlush) {
    {
        auto store = open();
        store->set_int("Coins", 10);
        store->set_string("Name", "Ada");
        store->flush();
        GetParam().write(*store);
        EXPECT_TRUE(store->has_unsaved_changes());
        store->flush();
        // One replacement for the starting values and one for the change.
        EXPECT_EQ(store->file_replacements(), 2u);
    }
    MemoryPrefs expected;
    expected.set_int("Coins", 10);
    expected.set_string("Name", "Ada");
    GetParam().write(expected);
    auto store = open();
    // Each key is read as an integer and as text whatever its kind, so reads of the wrong kind and
    // of the absent "New" must also match the model.
    for (const char* key : {"Coins", "Name", "New"}) {
        EXPECT_EQ(store->kind_of(key), expected.kind_of(key)) << key;
        EXPECT_EQ(store->get_int(key, -1), expected.get_int(key, -1)) << key;
        EXPECT_EQ(store->get_string(key, "-"), expected.get_string(key, "-")) << key;
    }
}

// These are changes that a careless comparison could miss: a text that is a prefix of the old one,
// the same digits under another kind, and new keys holding 0 or "", which must not be taken for
// absent.
INSTANTIATE_TEST_SUITE_P(Writes, FileStoreChange,
                         ::testing::Values(ChangeCase{"other_int", [](Prefs& p) { p.set_int("Coins", 11); }},
                                           ChangeCase{"other_text", [](Prefs& p) { p.set_string("Name", "Bob"); }},
                                           ChangeCase{"text_prefix", [](Prefs& p) { p.set_string("Name", "Ad"); }},
                                           ChangeCase{"int_to_text_of_same_digits",
                                                      [](Prefs& p) { p.set_string("Coins", "10"); }},
                                           ChangeCase{"text_to_int", [](Prefs& p) { p.set_int("Name", 0); }},
                                           ChangeCase{"new_key", [](Prefs& p) { p.set_int("New", 0); }},
                                           ChangeCase{"new_empty_text", [](Prefs& p) { p.set_string("New", ""); }}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(FileStore, AFrameReplacesTheFileOnceHoweverManyWrites) {
    auto store = open();
    for (int i = 0; i < 1000; ++i) {
        store->set_int("Coins", i);
        store->set_string("Log", std::to_string(i));
    }
    store->flush();
    // The second flush has nothing left to save, so the count must stay at 1 after 2000 writes and
    // two flushes.
    store->flush();
    EXPECT_EQ(store->file_replacements(), 1u);
    EXPECT_EQ(open()->get_int("Coins"), 999);
}

TEST_F(FileStore, TwoStoresInOneProcessKeepTheirOwnValues) {
    TempDir other;
    KeptLog other_log;
    {
        // Both stores are open at once and their calls interleave, so state shared between
        // instances would let the 2 overwrite the 1.
        auto mine = open();
        FilePrefsStore theirs(other.path(), other_log);
        mine->set_int("Coins", 1);
        theirs.set_int("Coins", 2);
        mine->flush();
        theirs.flush();
    }
    EXPECT_EQ(open()->get_int("Coins"), 1);
    EXPECT_EQ(FilePrefsStore(other.path(), other_log).get_int("Coins"), 2);
}

TEST_F(FileStore, LeftoverTempFilesFromKilledRunsAreHarmlessAndCleared) {
    {
        auto store = open();
        store->set_int("Coins", 5);
        store->flush();
    }
    // Another process's name, and the one name every older build used.
    for (const char* name : {"prefs.dat.tmp-999999", "prefs.dat.tmp"})
        prefs_test::write_bytes(dir / name, {'h', 'a', 'l', 'f'});
    auto store = open();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(store->get_int("Coins"), 5);
    // Opening alone must clear the leftovers, since nothing has been written through this store
    // yet.
    EXPECT_TRUE(prefs_test::names_starting_with(dir.path(), "prefs.dat.tmp").empty());
    store->set_int("Coins", 6);
    store->flush();
    // Closes the store before the file is read again, so the check covers the complete save and
    // shutdown.
    store.reset();
    EXPECT_EQ(open()->get_int("Coins"), 6);
}

TEST_F(FileStore, WritesThroughATemporaryNameOfItsOwnProcess) {
    auto store = open();
    EXPECT_EQ(store->temp_path(), dir / ("prefs.dat.tmp-" + std::to_string(::getpid())));
}

// --- save failures -------------------------------------------------------

struct WriteFaultCase {
    // The step at which the injected failure happens; write_fault_name also uses its numeric value
    // as an index.
    prefs_file::WriteStep step;
    const char* phrase;  // how the log line names the step
};

const WriteFaultCase kWriteFaults[] = {
    {prefs_file::WriteStep::create, "cannot create"}, {prefs_file::WriteStep::write, "cannot write"},
    {prefs_file::WriteStep::sync, "cannot sync"},     {prefs_file::WriteStep::close, "cannot close"},
    {prefs_file::WriteStep::rename, "cannot rename"}, {prefs_file::WriteStep::sync_dir, "cannot sync directory"},
};

class FileStoreWriteFault : public FileStore, public ::testing::WithParamInterface<std::tuple<WriteFaultCase, int>> {};

// Every step of a replace failing (a full disk, a failing device): one line
// naming the step, the old file intact and nothing half-written left
// behind, the values kept in memory and retried every frame, one more line
// when saving works again, and nothing lost in the end.
TEST_P(FileStoreWriteFault, IsLoggedOnceKeepsTheOldFileAndRecovers) {
    const auto& [fault, error] = GetParam();
    prefs_test::FailingFileCalls calls(fault.step, error);
    // Failures start switched off so that a good file exists first; its bytes are the reference
    // for the check that the old file survives.
    calls.failing = false;
    auto store = std::make_unique<FilePrefsStore>(dir.path(), log, calls);
    store->set_int("Coins", 1);
    store->flush();
    const auto saved = prefs_test::read_bytes(dir / "prefs.dat");

    calls.failing = true;
    for (int frame = 0; frame < 10; ++frame) {
        // A new value each frame, from 2 to 11, so the final 11 shows that memory holds the latest
        // write and not the first one that failed.
        store->set_int("Coins", 2 + frame);
        store->flush();
    }
    EXPECT_EQ(calls.failures, 10) << "every frame retries";
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(fault.phrase), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find(std::strerror(error)), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find((dir / "prefs.dat").string()), std::string::npos) << log.lines[0];
    EXPECT_TRUE(store->has_unsaved_changes());
    EXPECT_EQ(store->get_int("Coins"), 11) << "values stay in memory";
    EXPECT_FALSE(std::filesystem::exists(store->temp_path())) << "a partial file would hold on to the space";
    // Syncing the directory comes after the rename, so by then the new contents already carry the
    // final name and the old bytes cannot be expected.
    if (fault.step != prefs_file::WriteStep::sync_dir) {
        EXPECT_EQ(prefs_test::read_bytes(dir / "prefs.dat"), saved) << "the saved file must stay as it was";
    }

    calls.failing = false;
    // No value is set before this flush; the store must still save because the failed attempts
    // left its changes pending.
    store->flush();
    ASSERT_EQ(log.lines.size(), 2u) << "one line for the recovery";
    EXPECT_NE(log.lines[1].find("works again"), std::string::npos) << log.lines[1];
    EXPECT_FALSE(store->has_unsaved_changes());
    // A further flush must stay silent: the recovery is reported once, not on each later success.
    store->flush();
    EXPECT_EQ(log.lines.size(), 2u);
    store.reset();

    // A fresh log keeps the two lines already checked apart from whatever reopening might report.
    KeptLog reopen_log;
    EXPECT_EQ(FilePrefsStore(dir.path(), reopen_log).get_int("Coins"), 11);
    EXPECT_TRUE(reopen_log.lines.empty()) << reopen_log.lines.front();
}

// The table is indexed by the enumerator's value, so its order must follow WriteStep; a step added
// or moved there needs the same edit here. Names use only letters, digits and underscores, as
// GoogleTest requires.
std::string write_fault_name(const ::testing::TestParamInfo<std::tuple<WriteFaultCase, int>>& info) {
    static const char* const kSteps[] = {"create", "write", "sync", "close", "rename", "sync_dir"};
    return std::string(kSteps[static_cast<int>(std::get<0>(info.param).step)]) +
           (std::get<1>(info.param) == ENOSPC ? "_disk_full" : "_io_error");
}

// Six steps times two error codes give twelve tests.
INSTANTIATE_TEST_SUITE_P(EachStep, FileStoreWriteFault,
                         ::testing::Combine(::testing::ValuesIn(kWriteFaults), ::testing::Values(ENOSPC, EIO)),
                         write_fault_name);

TEST_F(FileStore, ARealFullDiskLeavesTheOldFileIntact) {
    auto store = open();
    store->set_int("Coins", 1);
    store->flush();
    const auto old_bytes = prefs_test::read_bytes(dir / "prefs.dat");
    // The temporary file landing on /dev/full is a full disk.
    std::filesystem::create_symlink("/dev/full", store->temp_path());
    store->set_int("Coins", 2);
    store->flush();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("No space"), std::string::npos) << log.lines[0];
    // Compared while the store is still open, because its destructor would try to save the pending
    // 2.
    EXPECT_EQ(prefs_test::read_bytes(dir / "prefs.dat"), old_bytes);
}

TEST_F(FileStore, ReadOnlyDirectoryFailsQuietlyAfterOneLine) {
    {
        auto store = open();
        store->set_int("Coins", 1);
        store->flush();
    }
    // Permission bits do not hold back root, so the body has to run without those privileges to
    // see the failure.
    prefs_test::run_unprivileged(dir.path(), [&] {
        KeptLog child_log;
        // Opened while the directory is still writable, so the one line counted below comes from
        // saving and not from opening.
        FilePrefsStore store(dir.path(), child_log);
        std::filesystem::permissions(dir.path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        for (int frame = 0; frame < 5; ++frame) {
            store.set_int("Coins", 2 + frame);
            store.flush();
        }
        EXPECT_EQ(child_log.lines.size(), 1u);
        EXPECT_EQ(store.get_int("Coins"), 6);
        // With write access back, the next flush saves the pending 6 (2 + 4 from the last frame)
        // and adds the recovery line.
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
        store.flush();
        EXPECT_EQ(child_log.lines.size(), 2u);
    });
    // A skip raised inside the helper does not end this function, and without the child's writes
    // the value would still be 1.
    if (::testing::Test::IsSkipped()) return;
    EXPECT_EQ(open()->get_int("Coins"), 6);
}

TEST(FileStoreDirectory, UncreatableDirectoryLeavesAWorkingMemoryStore) {
    TempDir root;
    KeptLog log;
    // A regular file stands where a parent directory is needed, so creating the directory fails
    // whatever the user's rights are.
    prefs_test::write_bytes(root / "file", {'x'});
    FilePrefsStore store(root / "file" / "grab-arena", log);
    // The line is already there after construction, before the first write or flush.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find((root / "file").string()), std::string::npos) << log.lines[0];
    store.set_int("Coins", 3);
    store.flush();
    store.flush();
    EXPECT_EQ(store.get_int("Coins"), 3);
    EXPECT_EQ(log.lines.size(), 1u) << "the failing directory was already reported";
}

}  // namespace
}  // namespace ga
