// Base64 as RFC 4648 defines it, and a decoder strict enough that a damaged
// string is refused rather than decoded into different bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/maths.hpp"

namespace ga {
namespace {

std::vector<std::uint8_t> bytes_of(std::string_view s) { return {s.begin(), s.end()}; }

struct Vector {
    const char* plain;
    const char* encoded;
};

class Base64Rfc4648 : public ::testing::TestWithParam<Vector> {};

TEST_P(Base64Rfc4648, EncodesToTheTestVector) {
    EXPECT_EQ(base64_encode(bytes_of(GetParam().plain)), GetParam().encoded);
}

TEST_P(Base64Rfc4648, DecodesTheTestVector) {
    const auto decoded = base64_decode(GetParam().encoded);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, bytes_of(GetParam().plain));
}

// RFC 4648, section 10.
INSTANTIATE_TEST_SUITE_P(Section10, Base64Rfc4648,
                         ::testing::Values(Vector{"", ""}, Vector{"f", "Zg=="}, Vector{"fo", "Zm8="},
                                           Vector{"foo", "Zm9v"}, Vector{"foob", "Zm9vYg=="},
                                           Vector{"fooba", "Zm9vYmE="}, Vector{"foobar", "Zm9vYmFy"}));

TEST(Base64, EveryByteValueRoundTripsAtEveryPaddingLength) {
    std::vector<std::uint8_t> all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<std::uint8_t>(b));
    for (std::size_t cut = 0; cut < 3; ++cut) {
        const std::vector<std::uint8_t> bytes(all.begin(), all.end() - static_cast<std::ptrdiff_t>(cut));
        const std::string text = base64_encode(bytes);
        EXPECT_EQ(text.size() % 4, 0u);
        const auto back = base64_decode(text);
        ASSERT_TRUE(back.has_value()) << text;
        EXPECT_EQ(*back, bytes);
    }
}

TEST(Base64, UsesTheStandardAlphabetIncludingPlusAndSlash) {
    EXPECT_EQ(base64_encode(std::vector<std::uint8_t>{0xFB, 0xFF, 0xBF}), "+/+/");
    EXPECT_EQ(base64_decode("+/+/"), (std::vector<std::uint8_t>{0xFB, 0xFF, 0xBF}));
}

class Base64Rejects : public ::testing::TestWithParam<const char*> {};

TEST_P(Base64Rejects, MalformedText) { EXPECT_FALSE(base64_decode(GetParam()).has_value()) << GetParam(); }

INSTANTIATE_TEST_SUITE_P(Malformed, Base64Rejects,
                         ::testing::Values(
                             // characters outside the alphabet, including the URL-safe variant's
                             "Zm9v!A==", "Zm9v YmFy", "Zm9v\nYmFy", "Zm-v", "Zm_v", "Zm9\xFF",
                             // lengths that are not a multiple of four
                             "Z", "Zm", "Zm9", "Zm9vY", "Zg=", "Zg===",
                             // padding in the middle, or too much of it
                             "Zg==Zm9v", "Zm8=Zm9v", "====", "Z===", "=Zg=", "Z=g=",
                             // data after padding
                             "Zg=A", "Zm9vYg=A"));

}  // namespace
}  // namespace ga
