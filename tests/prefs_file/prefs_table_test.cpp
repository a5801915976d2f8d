// The table remembers the entries it found last: a copy, a move or a clear
// must never leave it answering from entries that are not its own.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "engine/prefs_file/prefs_table.hpp"

namespace ga::prefs_file {
namespace {

// A table whose keys have just been read, so that they are remembered.
PrefsTable read_table() {
    PrefsTable t;
    t.set_int("CoinsTotal", 5);
    t.set_text("Name", "first");
    EXPECT_EQ(*t.find_int("CoinsTotal"), 5);
    EXPECT_EQ(*t.find_text("Name"), "first");
    return t;
}

TEST(PrefsTableTest, ACopyAndItsOriginalAnswerFromTheirOwnEntries) {
    PrefsTable original = read_table();
    PrefsTable copy = original;
    copy.set_int("CoinsTotal", 6);
    copy.set_text("Name", "second");
    EXPECT_EQ(*original.find_int("CoinsTotal"), 5);
    EXPECT_EQ(*original.find_text("Name"), "first");
    EXPECT_EQ(*copy.find_int("CoinsTotal"), 6);

    PrefsTable assigned;
    assigned.set_int("CoinsTotal", 1);
    ASSERT_NE(assigned.find_int("CoinsTotal"), nullptr);
    assigned = original;
    original.set_int("CoinsTotal", 7);
    EXPECT_EQ(*assigned.find_int("CoinsTotal"), 5);
    EXPECT_EQ(*original.find_int("CoinsTotal"), 7);
}

TEST(PrefsTableTest, ATableMovedFromOrClearedForgetsWhatItHeld) {
    // A moved-from table is written again (a store reloading into it): that
    // must not reach the entries that went to the other table.
    PrefsTable from = read_table();
    PrefsTable to = std::move(from);
    from.set_int("CoinsTotal", 9);
    from.set_text("Name", "other");
    EXPECT_EQ(*to.find_int("CoinsTotal"), 5);
    EXPECT_EQ(*to.find_text("Name"), "first");
    EXPECT_EQ(*from.find_int("CoinsTotal"), 9);

    PrefsTable target = read_table();
    PrefsTable source = read_table();
    target.set_int("CoinsTotal", 6);
    target = std::move(source);
    source.set_int("CoinsTotal", 8);
    EXPECT_EQ(*target.find_int("CoinsTotal"), 5);
    EXPECT_EQ(*source.find_int("CoinsTotal"), 8);

    to.clear();
    EXPECT_EQ(to.find_int("CoinsTotal"), nullptr);
    EXPECT_EQ(to.kind_of("Name"), Prefs::Kind::absent);
}

TEST(PrefsTableTest, KeysAreComparedByTheirBytesNotByWhereTheyLie) {
    PrefsTable t;
    t.set_int("EnableAds", 1);
    t.set_int("EnableSnd", 2);  // same length
    std::string key = "EnableAds";
    EXPECT_EQ(*t.find_int(key), 1);
    key[6] = 'S';
    key[7] = 'n';
    key[8] = 'd';
    EXPECT_EQ(*t.find_int(key), 2);
    // More keys than it remembers, read over and over, and written in between.
    for (int round = 0; round < 3; ++round) {
        for (int k = 0; k < 20; ++k) t.set_int("Key" + std::to_string(k), k + round);
        for (int k = 0; k < 20; ++k) EXPECT_EQ(*t.find_int("Key" + std::to_string(k)), k + round) << k;
    }
}

}  // namespace
}  // namespace ga::prefs_file
