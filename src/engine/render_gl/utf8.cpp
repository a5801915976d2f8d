/*
 * Converts between UTF-8 and code points. next_code_point() takes the length, first payload bits
 * and smallest allowed value from the lead byte, then adds six bits per continuation byte.
 * decode_utf8() repeats it until the input is used up, and append_utf8() does the reverse without
 * checking its argument.
 */
#include "engine/render_gl/utf8.hpp"

#include <cstdint>

namespace ga::gfx {

char32_t next_code_point(std::string_view utf8, std::size_t& at) {
    const auto lead = static_cast<std::uint8_t>(utf8[at]);
    int extra = 0;
    char32_t cp = 0;
    char32_t min = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        cp = lead & 0x1Fu;
        min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        cp = lead & 0x0Fu;
        min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        cp = lead & 0x07u;
        min = 0x10000;
    } else {
        ++at;
        return kReplacementChar;
    }
    // With size 5, at 3 and a three-byte lead, 2 <= 2 holds: one byte is lacking.
    if (utf8.size() - at <= static_cast<std::size_t>(extra)) {  // truncated at the end
        ++at;
        return kReplacementChar;
    }
    for (int k = 1; k <= extra; ++k) {
        const auto b = static_cast<std::uint8_t>(utf8[at + static_cast<std::size_t>(k)]);
        if ((b & 0xC0) != 0x80) {
            // Moves on by one byte only, so the byte that broke the sequence is read afresh as a
            // lead.
            ++at;
            return kReplacementChar;
        }
        // E2 82 AC builds 0x2, 0x82, then 0x20AC.
        cp = (cp << 6) | (b & 0x3Fu);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++at;
        return kReplacementChar;
    }
    at += static_cast<std::size_t>(extra) + 1;
    return cp;
}

std::vector<char32_t> decode_utf8(std::string_view utf8) {
    std::vector<char32_t> out;
    // Each step uses at least one byte, so the byte count is an upper bound.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) out.push_back(next_code_point(utf8, i));
    return out;
}

void append_utf8(char32_t cp, std::string& out) {
    const auto put = [&](std::uint32_t b) { out.push_back(static_cast<char>(b)); };
    const auto c = static_cast<std::uint32_t>(cp);
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
}

}  // namespace ga::gfx
