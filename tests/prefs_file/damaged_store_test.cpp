// A damaged store is parked beside itself under a dated name, reported in
// one line, and replaced by an empty store that saves normally.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/prefs_file/file_prefs_store.hpp"
#include "engine/prefs_file/move_aside.hpp"
#include "prefs_test_support.hpp"
#include "support/case_name.hpp"
#include "support/kept_log.hpp"

namespace ga {
namespace {

using prefs_test::TempDir;
using test::KeptLog;

// A store file as the game would leave it, for the damage to start from.
std::vector<std::uint8_t> good_store_bytes() {
    // The store lives in an inner scope and is never flushed by hand, so the file is read only
    // after the store is gone and its writes are on disk. The bytes are returned by value because
    // the folder is a temporary one.
    TempDir scratch;
    NullLog log;
    {
        FilePrefsStore store(scratch.path(), log);
        store.set_int("CoinsTotal", 500);
        store.set_string("PlayerName", "Ada");
        // A long value gives the cuts and flips below plenty of file to fall into.
        store.set_string("Skin", std::string(300, 's'));
    }
    return prefs_test::read_bytes(scratch / "prefs.dat");
}

// damage receives the intact bytes by value, so each case may change its copy freely. The name
// becomes part of the test's name and has to be unique.
struct DamageCase {
    const char* name;
    // Puts the damage at `file`; `good` is an intact store to start from.
    std::function<void(const std::filesystem::path& file, std::vector<std::uint8_t> good)> damage;
};

void write_prefix(const std::filesystem::path& file, std::vector<std::uint8_t> good, std::size_t n) {
    // The minimum keeps resize from growing the data with zeros when n is larger than the store.
    good.resize(std::min(n, good.size()));
    prefs_test::write_bytes(file, good);
}

// The name is kept as a bare pointer, so it has to outlive the case; the string literals passed
// below do.
DamageCase truncated(const char* name, std::size_t n) {
    return {name, [n](const auto& file, auto good) { write_prefix(file, std::move(good), n); }};
}

// The position is a function of the size because the size is not known when the cases are listed;
// that way n - 1 can mean the last byte.
DamageCase flipped(const char* name, std::function<std::size_t(std::size_t)> where) {
    return {name, [where](const auto& file, auto good) {
                // XOR with a constant that is not zero is sure to change the byte, whatever it
                // held, and the file's length stays the same.
                good[where(good.size())] ^= 0x20;
                prefs_test::write_bytes(file, good);
            }};
}

// GoogleTest builds a new fixture for each case, so every one begins with its own folder and an
// empty log.
class DamagedStore : public ::testing::TestWithParam<DamageCase> {
protected:
    TempDir dir;
    KeptLog log;
};

TEST_P(DamagedStore, IsMovedAsideReportedOnceAndReplaced) {
    const auto file = dir / "prefs.dat";
    GetParam().damage(file, good_store_bytes());
    // A snapshot rather than the bytes, since some cases put a directory or a fifo in the file's
    // place.
    const std::string before = prefs_test::snapshot(file);
    {
        // Finding the damage, moving it aside and reporting it all have to happen in the
        // constructor; the checks below run before anything is set.
        FilePrefsStore store(dir.path(), log);
        EXPECT_EQ(store.kind_of("CoinsTotal"), Prefs::Kind::absent) << "a damaged store must start empty";
        EXPECT_EQ(store.kind_of("PlayerName"), Prefs::Kind::absent);
        EXPECT_TRUE(store.persistent());

        const auto aside = prefs_test::names_starting_with(dir.path(), "prefs.dat.damaged-");
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(prefs_test::snapshot(dir / aside[0]), before) << "the damaged file must be kept as it was";
        // symlink_status does not follow links, so even a dangling link left at the old name would
        // be noticed. It also shows that no new file is written until there is something to save.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(file)));

        // One line only, and it must name both the old place and the new one so that the file can
        // be found again.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find(file.string()), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find((dir / aside[0]).string()), std::string::npos) << log.lines[0];

        store.set_int("CoinsTotal", 0);  // the game's first-run defaults
        store.flush();
    }
    // The first store is gone by now, so this one reads what it left on disk. An empty log shows
    // that the replacement is a sound store.
    KeptLog reopen_log;
    FilePrefsStore reopened(dir.path(), reopen_log);
    EXPECT_TRUE(reopen_log.lines.empty());
    // The value saved was 0, so checking the kind tells a stored zero from a missing key, which
    // reading the number might not.
    EXPECT_EQ(reopened.kind_of("CoinsTotal"), Prefs::Kind::integer);
}

// The cases cover a wrong length, the right length with wrong content, and things that are no
// regular file at all. The fifo matters for its own reason: an ordinary blocking open for reading
// waits until a writer appears, so a store that simply opened it would hang at the start.
INSTANTIATE_TEST_SUITE_P(
    Damage, DamagedStore,
    ::testing::Values(
        DamageCase{"garbage",
                   [](const auto& file, auto) {
                       prefs_test::write_bytes(file, {'C', 'o', 'i', 'n', 's', '=', '5', '\n', 0xFF, 0x00});
                   }},
        DamageCase{"text_file_of_the_right_size",
                   [](const auto& file, auto good) {
                       // As long as an intact store, so the length alone cannot give the damage
                       // away.
                       prefs_test::write_bytes(file, std::vector<std::uint8_t>(good.size(), 'x'));
                   }},
        truncated("empty_file", 0), truncated("cut_in_magic", 5), truncated("header_only", 16),
        truncated("cut_in_first_entry", 24),
        DamageCase{"cut_in_half", [](const auto& file, auto good) { write_prefix(file, good, good.size() / 2); }},
        DamageCase{"last_byte_missing", [](const auto& file, auto good) { write_prefix(file, good, good.size() - 1); }},
        DamageCase{"zero_filled_tail",
                   [](const auto& file, auto good) {
                       // The first half stays intact and the length is right, so only a check that
                       // reaches the later bytes can notice.
                       std::fill(good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2), good.end(), 0);
                       prefs_test::write_bytes(file, good);
                   }},
        DamageCase{"extra_byte_appended",
                   [](const auto& file, auto good) {
                       // Everything before the extra byte is intact, so reading the entries and
                       // stopping there would miss it.
                       good.push_back(0);
                       prefs_test::write_bytes(file, good);
                   }},
        flipped("flipped_in_magic", [](std::size_t) { return 2; }),
        flipped("flipped_in_count", [](std::size_t) { return 12; }),
        flipped("flipped_in_a_value", [](std::size_t n) { return n / 2; }),
        flipped("flipped_in_checksum", [](std::size_t n) { return n - 1; }),
        DamageCase{"directory_in_its_place",
                   [](const auto& file, auto) {
                       std::filesystem::create_directory(file);
                       // A file inside makes the directory non-empty, and the snapshot then shows
                       // that its content moved along with it.
                       prefs_test::write_bytes(file / "inside", {'k', 'e', 'e', 'p'});
                   }},
        DamageCase{"fifo_in_its_place", [](const auto& file, auto) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }}),
    ga::test::CaseName{});

TEST(DamagedStoreRepeat, EveryDamagedStartKeepsItsOwnAsideFile) {
    TempDir dir;
    std::vector<std::string> originals;
    for (int run = 0; run < 3; ++run) {
        // Length and letter differ in each run (10 times a, 11 times b, 12 times c), so a lost or
        // overwritten file cannot be mistaken for another.
        const std::vector<std::uint8_t> garbage(10 + static_cast<std::size_t>(run),
                                                static_cast<std::uint8_t>('a' + run));
        prefs_test::write_bytes(dir / "prefs.dat", garbage);
        originals.push_back(prefs_test::snapshot(dir / "prefs.dat"));
        KeptLog log;
        FilePrefsStore store(dir.path(), log);
        EXPECT_EQ(log.lines.size(), 1u);
    }
    // Three starts within a second or two: the names must not collide.
    std::vector<std::string> kept;
    for (const auto& name : prefs_test::names_starting_with(dir.path(), "prefs.dat.damaged-")) {
        kept.push_back(prefs_test::snapshot(dir / name));
    }
    // Names taken in the same second differ only by a counter, so their order need not be the
    // order of the runs. Sorting both sides compares just the contents.
    std::sort(kept.begin(), kept.end());
    std::sort(originals.begin(), originals.end());
    EXPECT_EQ(kept, originals);
}

TEST(DamagedStorePermissions, UnreadableFileIsMovedAside) {
    TempDir dir;
    prefs_test::write_bytes(dir / "prefs.dat", good_store_bytes());
    // Taken before the permissions are removed, while the file can still be read.
    const std::string before = prefs_test::snapshot(dir / "prefs.dat");
    ASSERT_EQ(::chmod((dir / "prefs.dat").c_str(), 0), 0);
    // Root ignores permission bits, so the part that depends on them has to run without
    // privileges.
    prefs_test::run_unprivileged(dir.path(), [&] {
        KeptLog log;
        FilePrefsStore store(dir.path(), log);
        // Renaming needs write permission on the folder, not on the file, so a file that cannot be
        // read can still be moved aside.
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(store.kind_of("CoinsTotal"), Prefs::Kind::absent);
        EXPECT_TRUE(store.persistent());
    });
    // If the part above was skipped, nothing was moved and the checks below would fail for no
    // reason.
    if (::testing::Test::IsSkipped()) return;
    const auto aside = prefs_test::names_starting_with(dir.path(), "prefs.dat.damaged-");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(prefs_test::snapshot(dir / aside[0]), before);
}

TEST(DamagedStorePermissions, WhenItCannotBeMovedTheStoreStaysInMemory) {
    TempDir dir;
    const std::vector<std::uint8_t> garbage{'n', 'o', 'p', 'e'};
    prefs_test::write_bytes(dir / "prefs.dat", garbage);
    prefs_test::run_unprivileged(dir.path(), [&] {
        // Read and execute without write: the file can still be found and read, but not renamed,
        // and no new one can be created beside it.
        std::filesystem::permissions(dir.path(),
                                     std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        KeptLog log;
        {
            FilePrefsStore store(dir.path(), log);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_NE(log.lines[0].find("could not be moved"), std::string::npos) << log.lines[0];
            EXPECT_NE(log.lines[0].find((dir / "prefs.dat").string()), std::string::npos) << log.lines[0];
            // The store has to admit that it will not save, while setting and getting values goes
            // on working in memory.
            EXPECT_FALSE(store.persistent());
            store.set_int("CoinsTotal", 9);
            EXPECT_EQ(store.get_int("CoinsTotal"), 9);
            // Even once the directory is writable again, the damaged file
            // must not be overwritten by this run.
            std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
            store.flush();
        }
        // Checked after the store is gone, so neither the flush nor the destructor may add a
        // second line.
        EXPECT_EQ(log.lines.size(), 1u);
    });
    if (::testing::Test::IsSkipped()) return;
    EXPECT_EQ(prefs_test::read_bytes(dir / "prefs.dat"), garbage);
    EXPECT_TRUE(prefs_test::names_starting_with(dir.path(), "prefs.dat.damaged-").empty());
}

// --- naming ---------------------------------------------------------------

std::tm christmas_eve_eve() {
    // tm counts years from 1900 and months from 0, so 11 is December. The braces zero the fields
    // that are not set.
    std::tm t{};
    t.tm_year = 2026 - 1900;
    t.tm_mon = 11;
    t.tm_mday = 23;
    t.tm_hour = 13;
    t.tm_min = 16;
    t.tm_sec = 50;
    return t;
}

// The first attempt carries no number. From the second on the number is appended without padding,
// so 12 gives -12.
TEST(AsidePath, IsDatedAndCountsFromTheSecondAttempt) {
    const std::filesystem::path file = "/data/grab-arena/prefs.dat";
    const std::tm when = christmas_eve_eve();
    EXPECT_EQ(prefs_file::aside_path(file, when, 1), "/data/grab-arena/prefs.dat.damaged-20261223-131650");
    EXPECT_EQ(prefs_file::aside_path(file, when, 2), "/data/grab-arena/prefs.dat.damaged-20261223-131650-2");
    EXPECT_EQ(prefs_file::aside_path(file, when, 12), "/data/grab-arena/prefs.dat.damaged-20261223-131650-12");
}

TEST(MoveAside, TakesTheNextFreeNameAndLeavesEarlierOnesAlone) {
    TempDir dir;
    // The same moment is handed to move_aside below. Reading the clock twice could cross into the
    // next second, and the names prepared here would no longer be in the way.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ASSERT_NE(::localtime_r(&now, &local), nullptr);
    const auto file = dir / "prefs.dat";
    prefs_test::write_bytes(prefs_file::aside_path(file, local, 1), {'1'});
    prefs_test::write_bytes(prefs_file::aside_path(file, local, 2), {'2'});
    std::filesystem::create_directory(prefs_file::aside_path(file, local, 3));  // anything there counts as taken
    prefs_test::write_bytes(file, {'n', 'e', 'w'});

    const prefs_file::MoveAsideResult r = prefs_file::move_aside(file, now);
    ASSERT_TRUE(r.moved) << r.error;
    // Attempts 1 to 3 are taken, the third by a directory, so the fourth name is the first free
    // one.
    EXPECT_EQ(r.to, prefs_file::aside_path(file, local, 4));
    EXPECT_EQ(prefs_test::snapshot(r.to), "file[new]");
    EXPECT_EQ(prefs_test::snapshot(prefs_file::aside_path(file, local, 1)), "file[1]");
    EXPECT_EQ(prefs_test::snapshot(prefs_file::aside_path(file, local, 2)), "file[2]");
    // Still empty: the file must not have been moved into the directory that held the name.
    EXPECT_EQ(prefs_test::snapshot(prefs_file::aside_path(file, local, 3)), "dir{}");
}

}  // namespace
}  // namespace ga
