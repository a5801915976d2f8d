// UTF-8 decoding for text drawing. Malformed input never stops a string from
// drawing: each bad byte becomes U+FFFD, the replacement character glyph.
#pragma once

#include <string_view>
#include <vector>

namespace ga::gfx {

inline constexpr char32_t kReplacementChar = 0xFFFD;

// Code points of `utf8`. Overlong forms, surrogates, values past U+10FFFF,
// stray continuation bytes and truncated sequences each give one U+FFFD per
// offending byte and decoding goes on at the next byte.
std::vector<char32_t> decode_utf8(std::string_view utf8);

}  // namespace ga::gfx
