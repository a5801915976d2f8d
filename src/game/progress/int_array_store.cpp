/*
 * Converts integer arrays to and from the Base64 text kept in the preference store. Writing
 * encodes and stores in one step; reading undoes it through a chain of checks, each of which logs
 * the key and gives up with an empty array. The order of the checks matters, since the type byte
 * is looked at only after the length test has ruled out zero bytes.
 */
#include "game/progress/int_array_store.hpp"

#include "platform/log.hpp"
#include "platform/maths.hpp"
#include "platform/prefs.hpp"

namespace ga {

namespace {
constexpr std::uint8_t kInt32ArrayType = 1;
}

std::string encode_int_array(std::span<const std::int32_t> values) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(1 + 4 * values.size());
    bytes.push_back(kInt32ArrayType);
    for (std::int32_t v : values) {
        // Shifting the unsigned form gives the two's complement bytes on any host byte order: -2
        // becomes FE FF FF FF.
        const auto u = static_cast<std::uint32_t>(v);
        bytes.push_back(static_cast<std::uint8_t>(u & 0xFFu));
        bytes.push_back(static_cast<std::uint8_t>((u >> 8) & 0xFFu));
        bytes.push_back(static_cast<std::uint8_t>((u >> 16) & 0xFFu));
        bytes.push_back(static_cast<std::uint8_t>((u >> 24) & 0xFFu));
    }
    return base64_encode(bytes);
}

std::vector<std::int32_t> read_int_array(const Prefs& prefs, Log& log, std::string_view key) {
    // Tested first because a key that was never written is normal and must not log an error.
    if (prefs.kind_of(key) == Prefs::Kind::absent) return {};
    const std::string text = prefs.get_string(key);
    const std::optional<std::vector<std::uint8_t>> bytes = base64_decode(text);
    if (!bytes) {
        log.error("stored value \"" + std::string(key) + "\" is not Base64 text; reading it as an empty integer array");
        return {};
    }
    // Signed, so that empty text (0 bytes) fails the test as -1.
    const auto count = static_cast<std::int64_t>(bytes->size());
    // 81 bytes leave 80, which is 20 entries; 80 bytes leave 79 and are refused.
    if ((count - 1) % 4 != 0) {
        log.error("stored value \"" + std::string(key) + "\" has " + std::to_string(count) +
                  " bytes, which is not an integer array; reading it as an empty array");
        return {};
    }
    if ((*bytes)[0] != kInt32ArrayType) {
        log.error("stored value \"" + std::string(key) + "\" does not hold an integer array (type byte " +
                  std::to_string((*bytes)[0]) + "); reading it as an empty array");
        return {};
    }
    // A lone type byte gives zero entries, so a stored empty array reads back empty without an
    // error.
    std::vector<std::int32_t> out(static_cast<std::size_t>((count - 1) / 4));
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint8_t* b = bytes->data() + 1 + 4 * i;
        const std::uint32_t u = std::uint32_t{b[0]} | (std::uint32_t{b[1]} << 8) | (std::uint32_t{b[2]} << 16) |
                                (std::uint32_t{b[3]} << 24);
        out[i] = static_cast<std::int32_t>(u);
    }
    return out;
}

void write_int_array(Prefs& prefs, std::string_view key, std::span<const std::int32_t> values) {
    prefs.set_string(key, encode_int_array(values));
}

}  // namespace ga
