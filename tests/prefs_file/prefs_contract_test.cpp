// What every Prefs backend promises its callers, checked on each backend.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/prefs_file/file_prefs_store.hpp"
#include "engine/prefs_file/memory_prefs.hpp"
#include "prefs_test_support.hpp"
#include "support/kept_log.hpp"

namespace ga {
namespace {

// Declared but never defined, so a type added to Backends without its own specialisation stops the
// build instead of running with some default set-up.
template <typename Backend>
struct BackendFactory;

template <>
struct BackendFactory<MemoryPrefs> {
    std::unique_ptr<Prefs> make() { return std::make_unique<MemoryPrefs>(); }
};

template <>
struct BackendFactory<FilePrefsStore> {
    prefs_test::TempDir dir;
    test::KeptLog log;
    std::unique_ptr<Prefs> make() { return std::make_unique<FilePrefsStore>(dir.path(), log); }
};

template <typename Backend>
class PrefsContract : public ::testing::Test {
protected:
    // The order of these two members matters. prefs is built by factory.make(), so factory has to
    // exist first, and it is destroyed before factory: a file store is gone before its log, and
    // before TempDir removes the directory under it.
    BackendFactory<Backend> factory;
    std::unique_ptr<Prefs> prefs = factory.make();
};

using Backends = ::testing::Types<MemoryPrefs, FilePrefsStore>;
TYPED_TEST_SUITE(PrefsContract, Backends);

TYPED_TEST(PrefsContract, AbsentKeyGivesFallbackAndKindAbsent) {
    // `this->` is required: the fixture is a dependent base class of a typed test, where a bare
    // `prefs` would not be found.
    Prefs& p = *this->prefs;
    EXPECT_EQ(p.get_int("CoinsTotal"), 0);
    EXPECT_EQ(p.get_int("CoinsTotal", -5), -5);
    EXPECT_EQ(p.get_string("Name"), "");
    EXPECT_EQ(p.get_string("Name", "fallback"), "fallback");
    EXPECT_EQ(p.kind_of("CoinsTotal"), Prefs::Kind::absent);
}

TYPED_TEST(PrefsContract, ReadingTheOtherKindGivesTheFallback) {
    Prefs& p = *this->prefs;
    p.set_int("Number", 42);
    // The text looks like a number on purpose: get_int must give the fallback -1, not a parsed 42.
    p.set_string("Words", "42");
    EXPECT_EQ(p.get_string("Number", "none"), "none");
    EXPECT_EQ(p.get_int("Words", -1), -1);
    EXPECT_EQ(p.kind_of("Number"), Prefs::Kind::integer);
    EXPECT_EQ(p.kind_of("Words"), Prefs::Kind::text);
}

TYPED_TEST(PrefsContract, AWriteReplacesValueAndKind) {
    Prefs& p = *this->prefs;
    p.set_int("Slot", 7);
    p.set_string("Slot", "seven");
    EXPECT_EQ(p.kind_of("Slot"), Prefs::Kind::text);
    EXPECT_EQ(p.get_string("Slot"), "seven");
    EXPECT_EQ(p.get_int("Slot", -1), -1);

    p.set_int("Slot", 8);
    EXPECT_EQ(p.kind_of("Slot"), Prefs::Kind::integer);
    EXPECT_EQ(p.get_int("Slot"), 8);
    EXPECT_EQ(p.get_string("Slot", "gone"), "gone");
}

TYPED_TEST(PrefsContract, ZeroAndEmptyAreStoredValuesNotAbsence) {
    Prefs& p = *this->prefs;
    p.set_int("Zero", 0);
    p.set_string("Empty", "");
    EXPECT_EQ(p.kind_of("Zero"), Prefs::Kind::integer);
    // The fallback 9 differs from the stored 0, so a backend that takes zero for "not set" is
    // caught here.
    EXPECT_EQ(p.get_int("Zero", 9), 0);
    EXPECT_EQ(p.kind_of("Empty"), Prefs::Kind::text);
    EXPECT_EQ(p.get_string("Empty", "x"), "");
}

TYPED_TEST(PrefsContract, KeysDifferingInOneByteOrInLengthAreDistinct) {
    Prefs& p = *this->prefs;
    p.set_int("Key", 1);
    // The keys differ by a trailing space, by case and by being a prefix, and the empty key counts
    // too. All are written before any is read, so keys that ran together would show: if spaces
    // were trimmed, "Key" would read 2 instead of 1.
    p.set_int("Key ", 2);
    p.set_int("key", 3);
    p.set_int("Ke", 4);
    p.set_int("", 5);
    EXPECT_EQ(p.get_int("Key"), 1);
    EXPECT_EQ(p.get_int("Key "), 2);
    EXPECT_EQ(p.get_int("key"), 3);
    EXPECT_EQ(p.get_int("Ke"), 4);
    EXPECT_EQ(p.get_int(""), 5);
}

TYPED_TEST(PrefsContract, ExtremeIntegersSurvive) {
    Prefs& p = *this->prefs;
    p.set_int("Min", std::numeric_limits<std::int32_t>::min());
    p.set_int("Max", std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(p.get_int("Min"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(p.get_int("Max"), std::numeric_limits<std::int32_t>::max());
}

TYPED_TEST(PrefsContract, TextIsCopiedNotReferenced) {
    Prefs& p = *this->prefs;
    std::string name = "first";
    p.set_string("Name", name);
    // Changes the caller's string after the write; a backend that had kept only a view of it would
    // no longer read "first".
    name.assign("second");
    EXPECT_EQ(p.get_string("Name"), "first");
}

}  // namespace
}  // namespace ga
