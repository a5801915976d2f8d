// The file format: checksum, determinism, and that every kind of damage is
// refused outright rather than half-loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/prefs_file/crc32.hpp"
#include "engine/prefs_file/prefs_codec.hpp"

namespace ga::prefs_file {
namespace {

// Tests the preference file format in memory, from the checksum up to whole files. Encoded tables
// are decoded again, then cut short or altered bit by bit to see that the decoder refuses them and
// returns no entries. PrefsFrameCheck, which takes a file in pieces, is held to the decoder's
// verdict. Because the checksum would catch such damage first, Forge builds malformed files with a
// matching checksum, which lets the later structural checks be reached.
std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

TEST(Crc32, MatchesTheStandardCheckValues) {
    EXPECT_EQ(crc32(bytes_of("")), 0x00000000u);
    EXPECT_EQ(crc32(bytes_of("123456789")), 0xCBF43926u);
    EXPECT_EQ(crc32(bytes_of("The quick brown fox jumps over the lazy dog")), 0x414FA339u);
}

TEST(Crc32, RunningChecksumEqualsOneShot) {
    const auto all = bytes_of("123456789");
    const std::span<const std::uint8_t> s(all);
    // The second argument is the checksum so far: the sum of "1234" is carried into "56789" and
    // must equal the sum of all nine bytes.
    EXPECT_EQ(crc32(s.subspan(4), crc32(s.first(4))), crc32(s));
}

PrefsTable sample_table() {
    PrefsTable t;
    t.set_int("CoinsTotal", 1234);
    t.set_int("Negative", -77);
    t.set_text("Name", "Ada \"the grabber\"\r\n");
    t.set_text("Empty", "");
    // The explicit lengths keep the whole value, which has a NUL as its third byte; built from the
    // literal alone it would stop there.
    t.set_text(std::string_view("\xFF\x01key", 5), std::string_view("\xC3\x28\x00\xFE", 4));
    return t;
}

TEST(PrefsCodec, DecodeGivesBackWhatWasEncoded) {
    const PrefsTable t = sample_table();
    const DecodedPrefs d = decode_prefs(encode_prefs(t));
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_EQ(d.table, t);
}

TEST(PrefsCodec, EmptyTableRoundTrips) {
    const DecodedPrefs d = decode_prefs(encode_prefs(PrefsTable{}));
    ASSERT_TRUE(d.ok()) << d.error;
    EXPECT_TRUE(d.table.empty());
}

// The file must depend on the contents alone, so the same 50 keys inserted in opposite orders have
// to encode identically.
TEST(PrefsCodec, SameContentsGiveSameBytesWhateverTheWriteOrder) {
    PrefsTable forward;
    PrefsTable backward;
    for (int i = 0; i < 50; ++i) forward.set_int(std::to_string(i) + "k", i);
    for (int i = 49; i >= 0; --i) backward.set_int(std::to_string(i) + "k", i);
    EXPECT_EQ(encode_prefs(forward), encode_prefs(backward));
}

TEST(PrefsCodec, EveryTruncationIsRefused) {
    const auto good = encode_prefs(sample_table());
    // Starts at 0, the empty file, and stops one byte short of the full size, so each proper
    // prefix is tried.
    for (std::size_t n = 0; n < good.size(); ++n) {
        const DecodedPrefs d = decode_prefs(std::span(good).first(n));
        EXPECT_FALSE(d.ok()) << "accepted the first " << n << " of " << good.size() << " bytes";
        EXPECT_TRUE(d.table.empty());
    }
}

TEST(PrefsCodec, EverySingleBitFlipIsRefused) {
    const auto good = encode_prefs(sample_table());
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            // Each flip works on a fresh copy, so exactly one bit differs from the good file.
            auto bad = good;
            bad[i] = static_cast<std::uint8_t>(bad[i] ^ (1u << bit));
            EXPECT_FALSE(decode_prefs(bad).ok()) << "accepted a flip of bit " << bit << " of byte " << i;
        }
    }
}

// The frame check sees a file a piece at a time; however the pieces fall
// (one byte, the checksum split across two pieces, a piece holding only the
// checksum), it must judge as it would the whole file at once.
TEST(PrefsFrameCheck, GivesTheSameAnswerHoweverTheFileIsCut) {
    const auto good = encode_prefs(sample_table());
    std::vector<std::vector<std::uint8_t>> files = {good, {}};
    // The header takes 16 bytes (8 magic, 4 version, 4 count) and the checksum 4, so 20 is the
    // smallest possible file. These cuts fall inside the header, right after it, one byte below
    // the minimum and exactly at it, where the last four bytes are entry data and not a checksum.
    for (std::size_t n : {1u, 15u, 16u, 19u, 20u}) files.emplace_back(good.begin(), good.begin() + n);
    // Byte 0 lies in the magic, byte 9 in the version and byte 20 in the first entry.
    for (std::size_t at : {0u, 9u, 20u}) {
        files.push_back(good);
        files.back()[at] ^= 0x01;
    }
    files.push_back(good);
    files.back().back() ^= 0x80;  // the checksum itself
    for (const auto& file : files) {
        PrefsFrameCheck whole;
        whole.add(file);
        const std::string expected = whole.result();
        // An empty result means the frame is accepted; anything else is the reason for refusal.
        // Comparing with decode_prefs keeps the two judges from drifting apart.
        EXPECT_EQ(expected.empty(), decode_prefs(file).ok()) << expected;
        for (std::size_t piece : {1u, 2u, 3u, 4u, 5u, 7u, 64u}) {
            PrefsFrameCheck pieces;
            // For the empty file this loop never calls add(), yet the result must equal that of
            // the checker given one empty piece.
            for (std::size_t at = 0; at < file.size(); at += piece)
                pieces.add(std::span(file).subspan(at, std::min(piece, file.size() - at)));
            EXPECT_EQ(pieces.result(), expected) << "pieces of " << piece << ", file of " << file.size() << " bytes";
        }
        // The checksum alone in the last piece.
        if (file.size() > 4) {
            // The size guard matters: for the empty and one-byte files, size() - 4 would wrap
            // around to a huge count.
            PrefsFrameCheck split;
            split.add(std::span(file).first(file.size() - 4));
            split.add(std::span(file).last(4));
            EXPECT_EQ(split.result(), expected);
        }
    }
}

// Builds files byte by byte, with a correct checksum, to reach the checks
// that come after the checksum: a writer bug (not bit rot) looks like this.
class Forge {
public:
    // Returns the object itself so calls can be chained; the other builders end up here or append
    // to the same buffer.
    Forge& raw(std::initializer_list<std::uint8_t> b) {
        bytes_.insert(bytes_.end(), b);
        return *this;
    }
    // Lowest byte first: 1000 is 0x3E8 and becomes E8 03 00 00.
    Forge& u32(std::uint32_t v) {
        return raw({static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v >> 16),
                    static_cast<std::uint8_t>(v >> 24)});
    }
    // A length followed by the bytes, with no terminator. Cases that need a false length call u32
    // and raw instead.
    Forge& text(std::string_view s) {
        u32(static_cast<std::uint32_t>(s.size()));
        bytes_.insert(bytes_.end(), s.begin(), s.end());
        return *this;
    }
    // The count is written as given and never compared with the entries that follow, which is how
    // the wrong-count cases are made.
    Forge& header(std::uint32_t count, std::uint32_t version = kPrefsFormatVersion) {
        return raw({'G', 'A', 'P', 'R', 'E', 'F', 'S', 0x1A}).u32(version).u32(count);
    }
    Forge& int_entry(std::string_view key, std::uint32_t v) { return raw({1}).text(key).u32(v); }
    Forge& text_entry(std::string_view key, std::string_view v) { return raw({2}).text(key).text(v); }
    // Appends the checksum, lowest byte first, to a copy. The result is a value of its own, so it
    // outlives the temporary Forge it is called on.
    std::vector<std::uint8_t> sealed() const {
        auto out = bytes_;
        const std::uint32_t c = crc32(out);
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(c >> (8 * i)));
        return out;
    }

private:
    std::vector<std::uint8_t> bytes_;
};

struct ForgedCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    bool valid;
};

class PrefsCodecForged : public ::testing::TestWithParam<ForgedCase> {};

TEST_P(PrefsCodecForged, OnlyWellFormedFilesAreAccepted) {
    const DecodedPrefs d = decode_prefs(GetParam().bytes);
    EXPECT_EQ(d.ok(), GetParam().valid) << d.error;
    if (!d.ok()) {
        EXPECT_TRUE(d.table.empty()) << "a refused file must not leave entries behind";
    }
}

// The two valid cases show that Forge matches the real layout; without them the refusals could
// stem from a mistake in the builder. Lengths and counts are tested at their extremes: a key
// claims 1000 bytes and has one, a text claims 0xFFFFFFFF, which would wrap a 32-bit end offset,
// and a 20-byte file claims 0xFFFFFFFF entries, so the count cannot be used to size memory
// unchecked.
INSTANTIATE_TEST_SUITE_P(
    Cases, PrefsCodecForged,
    ::testing::Values(
        ForgedCase{"control_two_entries", Forge().header(2).int_entry("A", 1).text_entry("B", "x").sealed(), true},
        ForgedCase{"keys_in_any_order_are_read", Forge().header(2).int_entry("B", 1).int_entry("A", 2).sealed(), true},
        ForgedCase{"future_version", Forge().header(0, 2).sealed(), false},
        ForgedCase{"version_zero", Forge().header(0, 0).sealed(), false},
        ForgedCase{"bad_magic", Forge().raw({'G', 'A', 'P', 'R', 'E', 'F', 'S', '\n'}).u32(1).u32(0).sealed(), false},
        ForgedCase{"unknown_kind", Forge().header(1).raw({3}).text("A").u32(0).sealed(), false},
        ForgedCase{"kind_zero", Forge().header(1).raw({0}).text("A").u32(0).sealed(), false},
        ForgedCase{"key_repeated", Forge().header(2).int_entry("A", 1).text_entry("A", "x").sealed(), false},
        ForgedCase{"count_too_high", Forge().header(3).int_entry("A", 1).int_entry("B", 2).sealed(), false},
        ForgedCase{"count_too_low", Forge().header(1).int_entry("A", 1).int_entry("B", 2).sealed(), false},
        ForgedCase{"key_length_past_end", Forge().header(1).raw({1}).u32(1000).raw({'A'}).sealed(), false},
        ForgedCase{"text_length_past_end", Forge().header(1).raw({2}).text("A").u32(0xFFFFFFFFu).sealed(), false},
        ForgedCase{"int_cut_short", Forge().header(1).raw({1}).text("A").raw({1, 2}).sealed(), false},
        ForgedCase{"huge_count_tiny_body", Forge().header(0xFFFFFFFFu).sealed(), false}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace ga::prefs_file
