// Stored progress: the integer-array text form and its reading rules, the
// first-run step, and the catalogue's item states.
#include <gtest/gtest.h>

#include "game/progress/catalogue.hpp"
#include "game/progress/first_run.hpp"
#include "game/progress/int_array_store.hpp"
#include "game/progress/pref_keys.hpp"
#include "support/case_name.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

// Checks how integer arrays are stored as text and read back, what a first run writes, and how
// ownership, balance and price decide an item's state. The array tests pass values through
// in-memory preferences and use a kept log to tell quiet reads from reported ones, with b64
// building raw inputs byte by byte. The first-run arrays are then fed to the catalogue rule, which
// ties the starting ownership to the price tables.
std::string b64(std::initializer_list<std::uint8_t> bytes) {
    const std::vector<std::uint8_t> v(bytes);
    return base64_encode(v);
}

// One type byte and 20 entries of 4 bytes make 81 bytes. That is 27 groups of three, each written
// as 4 characters: 108 in all, with nothing left over to pad.
TEST(IntArrayTextTest, TwentyEntriesAre108CharactersWithoutPadding) {
    std::vector<std::int32_t> a(20, 0);
    a[0] = a[1] = a[2] = 1;
    const std::string text = encode_int_array(a);
    EXPECT_EQ(text.size(), 108u);
    EXPECT_EQ(text.find('='), std::string::npos);
    const auto bytes = base64_decode(text);
    ASSERT_TRUE(bytes);
    ASSERT_EQ(bytes->size(), 81u);
    EXPECT_EQ((*bytes)[0], 1);
    // Entry i starts at byte 1 + 4 * i with its lowest byte first, so entries 0 to 3 show at bytes
    // 1, 5, 9 and 13.
    EXPECT_EQ((*bytes)[1], 1);
    EXPECT_EQ((*bytes)[5], 1);
    EXPECT_EQ((*bytes)[9], 1);
    EXPECT_EQ((*bytes)[13], 0);
}

TEST(IntArrayTextTest, RoundTripsNegativeAndLargeEntries) {
    MapPrefs prefs;
    KeptLog log;
    // The smallest value is written as a subtraction because 2147483648 does not fit an int
    // literal. 256 and 65536 each set one bit in the second and third byte, so swapped bytes would
    // show.
    const std::vector<std::int32_t> values = {0, -1, 2147483647, -2147483647 - 1, 256, 65536};
    write_int_array(prefs, "K", values);
    EXPECT_EQ(read_int_array(prefs, log, "K"), values);
    EXPECT_TRUE(log.lines.empty());
}

struct ReadCase {
    const char* name;
    std::string stored;  // text under the key
    std::vector<std::int32_t> expected;
    bool logs;
};

class IntArrayReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IntArrayReadTest, ReadsByTheRules) {
    const ReadCase& c = GetParam();
    MapPrefs prefs;
    KeptLog log;
    prefs.set_string("Arr", c.stored);
    EXPECT_EQ(read_int_array(prefs, log, "Arr"), c.expected);
    if (c.logs) {
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("\"Arr\""), std::string::npos) << "the line names the key: " << log.lines[0];
    } else {
        EXPECT_TRUE(log.lines.empty());
    }
    EXPECT_EQ(prefs.get_string("Arr", ""), c.stored) << "reading never rewrites the stored text";
}

// A valid array has type byte 1 and then whole 4-byte entries: 9 bytes hold two, while 11 leave 10
// after the type, which 4 does not divide. Five bytes fit one entry but are refused for their type
// 2. The type byte alone is a proper array of no entries, so it logs nothing.
const ReadCase kReads[] = {
    {"NineBytesTypeOne", b64({1, 5, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}), {5, -1}, false},
    {"ElevenBytes", b64({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}), {}, true},
    {"FiveBytesTypeTwo", b64({2, 1, 0, 0, 0}), {}, true},
    {"EmptyText", "", {}, true},
    {"OnlyTheTypeByte", b64({1}), {}, false},
    {"NotBase64", "@@@not base64", {}, true},
    {"BadPadding", "AQ=A", {}, true},
};

INSTANTIATE_TEST_SUITE_P(Progress, IntArrayReadTest, ::testing::ValuesIn(kReads), CaseName{});

TEST(IntArrayTextTest, AbsentKeyReadsEmptyAndLogsNothing) {
    MapPrefs prefs;
    KeptLog log;
    EXPECT_TRUE(read_int_array(prefs, log, "Missing").empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST(IntArrayTextTest, EmptyArrayIsStoredAsTheTypeByteAlone) {
    MapPrefs prefs;
    KeptLog log;
    write_int_array(prefs, "E", std::vector<std::int32_t>{});
    // The single byte 1 fills 8 of 12 bits, giving "AQ" and two padding signs.
    EXPECT_EQ(prefs.get_string("E", ""), "AQ==");
    EXPECT_TRUE(read_int_array(prefs, log, "E").empty());
    EXPECT_TRUE(log.lines.empty());
}

TEST(FirstRunTest, FreshInstallWritesThirteenKeysOnceInOrder) {
    MapPrefs prefs;
    KeptLog log;
    FirstRunArrays arrays;
    ASSERT_TRUE(run_first_run(prefs, arrays));
    EXPECT_EQ(prefs.writes, 13);
    EXPECT_EQ(prefs.get_int(std::string(keys::kEnableGame), 0), 1);
    EXPECT_EQ(prefs.get_string(std::string(keys::kActivePlayerName), ""), "Player");
    EXPECT_EQ(prefs.get_int(std::string(keys::kEnableSound), 0), 1);
    EXPECT_EQ(prefs.get_int(std::string(keys::kEnableAds), 0), 1);
    std::vector<std::int32_t> players(20, 0);
    players[0] = players[1] = players[2] = 1;
    EXPECT_EQ(read_int_array(prefs, log, keys::kActivePrefabPlayers), players);
    EXPECT_EQ(arrays.players, players);
    std::vector<std::int32_t> first_only(20, 0);
    first_only[0] = 1;
    EXPECT_EQ(arrays.arenas, first_only);
    EXPECT_EQ(arrays.tools, first_only);
    EXPECT_EQ(read_int_array(prefs, log, keys::kActivePrefabTools), first_only);
}

TEST(FirstRunTest, AnyNonZeroMarkerCountsAsInitialised) {
    for (std::int32_t marker : {1, 7, -3}) {
        MapPrefs prefs;
        prefs.set_int(std::string(keys::kEnableGame), marker);
        prefs.set_int(std::string(keys::kCoinsTotal), 250);
        // The two set-up calls above count as writes too, so the counter is cleared to show only
        // what run_first_run does.
        prefs.writes = 0;
        FirstRunArrays arrays;
        EXPECT_FALSE(run_first_run(prefs, arrays));
        EXPECT_EQ(prefs.writes, 0);
        EXPECT_EQ(prefs.get_int(std::string(keys::kCoinsTotal), 0), 250);
        EXPECT_TRUE(arrays.players.empty());
    }
}

struct StateCase {
    std::int32_t ownership;
    std::int32_t balance;
    std::int32_t price;
    ItemState expected;
};

TEST(CatalogueTest, ItemStateRule) {
    // A balance equal to the price is enough, as 100 against 100 shows. Ownership 1 wins whatever
    // the balance, and values other than 0 and 1 give none even when the item costs nothing.
    const StateCase cases[] = {
        {1, 0, 500, ItemState::owned},    {0, 100, 100, ItemState::affordable}, {0, 100, 130, ItemState::locked},
        {0, 0, 0, ItemState::affordable}, {2, 1000, 0, ItemState::none},        {-1, 1000, 0, ItemState::none},
    };
    for (const StateCase& c : cases)
        EXPECT_EQ(item_state(c.ownership, c.balance, c.price), c.expected)
            << c.ownership << " " << c.balance << " " << c.price;
}

TEST(CatalogueTest, PricesOfTheEdgeEntries) {
    EXPECT_EQ(kCharacterPrices[3], 100);
    EXPECT_EQ(kCharacterPrices[4], 130);
    EXPECT_EQ(kArenaPrices[1], 10);
    EXPECT_EQ(kArenaPrices[2], 50);
    EXPECT_EQ(kCharacterPrices[19], 700);
    EXPECT_EQ(kToolPrices[11], 600);
    for (std::size_t i = 12; i < 20; ++i) EXPECT_EQ(kToolPrices[i], 0) << i;
    for (std::size_t i = 3; i < 20; ++i) EXPECT_EQ(kCharacterPrices[i], kArenaPrices[i]) << i;
}

TEST(CatalogueTest, FirstRunOwnershipAtZeroBalance) {
    MapPrefs prefs;
    FirstRunArrays a;
    run_first_run(prefs, a);
    for (std::size_t i = 0; i < 20; ++i) {
        const ItemState c = item_state(a.players[i], 0, kCharacterPrices[i]);
        EXPECT_EQ(c, i < 3 ? ItemState::owned : ItemState::locked) << i;
        const ItemState t = item_state(a.tools[i], 0, kToolPrices[i]);
        // Tools 12 to 19 cost 0, and a balance of 0 covers that, so they come out affordable
        // although they are not owned.
        EXPECT_EQ(t, i == 0 ? ItemState::owned : (i >= 12 ? ItemState::affordable : ItemState::locked)) << i;
    }
}

TEST(CatalogueTest, ShortOwnershipArraysReadAsNotOwnedAndGrowWhenSet) {
    const std::vector<std::int32_t> shortest{1, 1};
    EXPECT_EQ(ownership_at(shortest, 1), 1);
    EXPECT_EQ(ownership_at(shortest, 2), 0);
    EXPECT_EQ(ownership_at(std::vector<std::int32_t>{}, 0), 0);
    std::vector<std::int32_t> damaged;  // what a damaged stored array reads as
    set_owned(damaged, 5);
    // Setting an item in an empty array first grows it to the full 20 entries, with zeros in all
    // but the one set.
    ASSERT_EQ(damaged.size(), 20u);
    for (std::size_t i = 0; i < 20; ++i) EXPECT_EQ(damaged[i], i == 5 ? 1 : 0) << i;
    std::vector<std::int32_t> full(20, 0);
    full[3] = 1;
    set_owned(full, 5);
    EXPECT_EQ(full.size(), 20u);
    EXPECT_EQ(full[3], 1) << "other elements unchanged";
    EXPECT_EQ(full[5], 1);
}

}  // namespace
}  // namespace ga::test
