// UTF-8 decoding for text drawing. Malformed input never stops a string from
// drawing: each bad byte becomes U+FFFD, the replacement character glyph.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ga::gfx {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// The code point that starts at byte `at` of `utf8` (at < size), and `at`
// moved past it. Overlong forms, surrogates, values past U+10FFFF, stray
// continuation bytes and truncated sequences each give one U+FFFD for the
// offending byte, and `at` moves on by that one byte.
char32_t next_code_point(std::string_view utf8, std::size_t& at);

// Code points of `utf8`, as next_code_point reads them one after another.
std::vector<char32_t> decode_utf8(std::string_view utf8);

// Appends the UTF-8 form of `cp` (a valid code point) to `out`.
void append_utf8(char32_t cp, std::string& out);

}  // namespace ga::gfx
