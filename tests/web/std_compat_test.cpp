// The web build's stand-ins for to_chars / from_chars / bit_cast must write
// and read exactly what the native standard library does: dumps and
// simulate's lines are compared across the two builds.
#include "platform/std_compat.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

// to_chars writes no terminating zero, so r.ptr marks the end of the text. 64 characters are
// ample: the longest shortest-form double, such as -2.2250738585072014e-308, takes 24.
template <class T>
std::string native_text(T v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

template <class T>
std::string compat_text(T v) {
    char buf[64];
    const auto r = ga::compat::to_chars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc{});
    return std::string(buf, r.ptr);
}

// Values where fixed and scientific swap, exponents change width, and the
// shortest digits are hard to find.
const double kDoubles[] = {0.0,
                           -0.0,
                           1.0,
                           -1.0,
                           0.1,
                           0.2,
                           0.3,
                           1.0 / 3.0,
                           2.0 / 3.0,
                           123.0,
                           100.0,
                           1e15,
                           1e16,
                           1e20,
                           1e21,
                           1e22,
                           123456789012345680.0,
                           0.001,
                           0.0001,
                           1e-5,
                           1.5e-7,
                           -2.5e-7,
                           5e-324,
                           2.2250738585072014e-308,
                           1.7976931348623157e308,
                           9007199254740993.0,
                           0.30000000000000004,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::nan(""),
                           12.5,
                           1234.5678,
                           1e100,
                           4.35,
                           0.5,
                           9.5367431640625e-07};
// Floats have their own table because their shortest digits differ: 0.1F is written 0.1, but
// widened to double it would need 0.10000000149011612. 16777217 has no float of its own and rounds
// to 16777216.
const float kFloats[] = {0.0F,          -0.0F,           0.1F,     1.0F / 3.0F, 16777216.0F, 16777217.0F, 1e10F, 1e-10F,
                         3.4028235e38F, 1.17549435e-38F, 1.4e-45F, 0.45F,       9.999999F,   123456.7F,   1e7F,  1e8F,
                         -7.25F,        0.0001F};

// Comparing text rather than numbers tells -0.0 from 0.0 and lets NaN be compared at all.
TEST(StdCompat, ToCharsMatchesTheNativeLibraryOnHardValues) {
    for (double v : kDoubles) EXPECT_EQ(compat_text(v), native_text(v)) << "double " << native_text(v);
    for (float v : kFloats) EXPECT_EQ(compat_text(v), native_text(v)) << "float " << native_text(v);
}

// The fixed seed gives the same values on every run. Infinities stay in and NaN patterns are
// passed over. ASSERT stops at the first mismatch instead of reporting thousands.
TEST(StdCompat, ToCharsMatchesTheNativeLibraryOnRandomBits) {
    std::mt19937_64 rng(1);
    for (int i = 0; i < 20000; ++i) {
        const auto d = std::bit_cast<double>(rng());
        if (!std::isnan(d)) {
            ASSERT_EQ(compat_text(d), native_text(d));
        }
        const auto f = std::bit_cast<float>(static_cast<std::uint32_t>(rng()));
        if (!std::isnan(f)) {
            ASSERT_EQ(compat_text(f), native_text(f));
        }
    }
    // And values of the size the game writes: positions, times, scores.
    std::uniform_real_distribution<double> game(-500.0, 500.0);
    // Random bits spread evenly over the exponents of a double, so only about one in a hundred
    // lands between 0.001 and 500; this loop covers that range properly.
    for (int i = 0; i < 20000; ++i) {
        const double d = game(rng);
        ASSERT_EQ(compat_text(d), native_text(d));
        ASSERT_EQ(compat_text(static_cast<float>(d)), native_text(static_cast<float>(d)));
    }
}

// 0.125 takes five characters and the buffer holds four. On failure ptr is the end of the buffer,
// so it must not be taken for the end of a finished text.
TEST(StdCompat, ToCharsReportsAShortBuffer) {
    char buf[4];
    const auto r = ga::compat::to_chars(buf, buf + sizeof buf, 0.125);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

// The expected results come from the native call at run time. For instance "1e" reads just the 1,
// since an exponent needs digits, "+1" is refused at its first character, and "0x10" reads the 0
// and stops at the x.
TEST(StdCompat, FromCharsReadsWhatTheNativeLibraryReads) {
    // text, then what native from_chars gives for it: how far it read and the error.
    const char* const texts[] = {"2.5",   "-0.125", "1e3",  "1e",     "1e+", "1.",    ".5",    ".",
                                 "-",     "+1",     " 1",   "0x10",   "inf", "-INF",  "nan",   "infinity!",
                                 "1e400", "1e-400", "12ab", "7.0e-2", "",    "00012", "1.5E2", "nan(123)x"};
    for (const char* text : texts) {
        const std::string s = text;
        // No text in the table means -99, so a compat call that reports success without storing a
        // value is caught.
        double native = -99.0;
        double compat = -99.0;
        const auto n = std::from_chars(s.data(), s.data() + s.size(), native);
        const auto c = ga::compat::from_chars(s.data(), s.data() + s.size(), compat);
        EXPECT_EQ(c.ptr - s.data(), n.ptr - s.data()) << '"' << s << '"';
        EXPECT_EQ(c.ec, n.ec) << '"' << s << '"';
        // After an error there is no parsed value to compare, and a NaN never equals itself.
        if (n.ec == std::errc{} && !std::isnan(native)) {
            EXPECT_EQ(compat, native) << '"' << s << '"';
        }
        // Floats are read directly, not narrowed from the double, because rounding twice can give
        // a different last bit.
        float fnative = -99.0F;
        float fcompat = -99.0F;
        const auto fn = std::from_chars(s.data(), s.data() + s.size(), fnative);
        const auto fc = ga::compat::from_chars(s.data(), s.data() + s.size(), fcompat);
        EXPECT_EQ(fc.ptr - s.data(), fn.ptr - s.data()) << "float \"" << s << '"';
        EXPECT_EQ(fc.ec, fn.ec) << "float \"" << s << '"';
        if (fn.ec == std::errc{} && !std::isnan(fnative)) {
            EXPECT_EQ(fcompat, fnative) << "float \"" << s << '"';
        }
    }
}

// Shortest text must still name exactly one double, so writing and reading has to return the same
// number.
TEST(StdCompat, FromCharsReadsBackEveryShortestText) {
    std::mt19937_64 rng(2);
    for (int i = 0; i < 5000; ++i) {
        const auto d = std::bit_cast<double>(rng());
        // The text of a NaN need not carry its payload bits, so they could not be expected back.
        if (std::isnan(d)) continue;
        const std::string text = compat_text(d);
        double back = 0.0;
        const auto r = ga::compat::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_EQ(r.ec, std::errc{}) << text;
        // Bits are compared because == would accept 0.0 for -0.0.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(d)) << text;
    }
}

// 1.0F has sign 0, stored exponent 127 and an empty fraction, which makes 0x3F800000. -0.0 differs
// from 0.0 only in the top bit.
TEST(StdCompat, BitCastKeepsTheBits) {
    EXPECT_EQ(ga::compat::bit_cast<std::uint32_t>(1.0F), 0x3F800000U);
    EXPECT_EQ(ga::compat::bit_cast<std::uint64_t>(-0.0), 0x8000000000000000ULL);
    // Checked while compiling, so bit_cast has to stay usable in constant expressions.
    static_assert(ga::compat::bit_cast<std::uint32_t>(2.0F) == 0x40000000U);
}

}  // namespace
