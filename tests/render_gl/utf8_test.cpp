/*
 * Each table row feeds a byte string to decode_utf8 and compares everything it returns with the
 * expected code points. Both sides become std::u32string, so an extra or missing replacement fails
 * the test as surely as a wrong character.
 */
#include "engine/render_gl/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/case_name.hpp"

namespace ga::gfx {
namespace {

struct Utf8Case {
    std::string name;
    std::string bytes;
    std::u32string expected;
};

constexpr char32_t kBad = kReplacementChar;

// Some literals are split because a hex escape takes every hex digit after it: "\x80b" would be
// one escape, not a byte and a letter.
std::vector<Utf8Case> utf8_cases() {
    return {
        {"empty", "", U""},
        {"ascii", "Grab 5!", U"Grab 5!"},
        {"latin1_two_bytes", "Caf\xC3\xA9 \xC3\x9F", U"Caf\u00E9 \u00DF"},
        {"three_bytes_euro",
         "\xE2\x82\xAC"
         "5",
         U"\u20AC5"},
        {"four_bytes_emoji", "\xF0\x9F\x98\x80", U"\U0001F600"},
        {"stray_continuation",
         "a\x80"
         "b",
         {U'a', kBad, U'b'}},
        {"truncated_at_end", "a\xE2\x82", {U'a', kBad, kBad}},
        {"interrupted_sequence",
         "\xE2"
         "A",
         {kBad, U'A'}},
        {"overlong_slash", "\xC0\xAF", {kBad, kBad}},
        {"surrogate", "\xED\xA0\x80", {kBad, kBad, kBad}},
        {"past_unicode", "\xF4\x90\x80\x80", {kBad, kBad, kBad, kBad}},
        {"invalid_lead",
         "\xFF"
         "x",
         {kBad, U'x'}},
    };
}

class Utf8Decoding : public ::testing::TestWithParam<Utf8Case> {};

// ED A0 80 would spell the surrogate U+D800, so its three bytes give three replacements.
TEST_P(Utf8Decoding, GivesCodePointsOrOneReplacementPerBadByte) {
    const std::vector<char32_t> got = decode_utf8(GetParam().bytes);
    EXPECT_EQ(std::u32string(got.begin(), got.end()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Inputs, Utf8Decoding, ::testing::ValuesIn(utf8_cases()), ga::test::CaseName{});

}  // namespace
}  // namespace ga::gfx
