// Integer arrays in the preference store, which has no array type: the
// array is stored as the text value of its own key.
//
// Text form: one byte holding the element-type code 1 (32-bit signed
// integers), then every entry as 4 bytes, little-endian two's complement;
// the bytes as Base64 text (standard alphabet, "=" padding, no line
// breaks). A 20-entry array is 81 bytes and 108 characters.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ga {

class Prefs;
class Log;

// The text form of an array.
std::string encode_int_array(std::span<const std::int32_t> values);

// Reads the array under `key`. An absent key reads as an empty array and
// logs nothing. Text that is not Base64, whose byte count minus one is not a
// multiple of 4 (empty text included), or whose first byte is not 1 reads
// as an empty array with one error line naming the key; the stored text is
// left as it is.
std::vector<std::int32_t> read_int_array(const Prefs& prefs, Log& log, std::string_view key);

// Stores the array under `key` in the text form above.
void write_int_array(Prefs& prefs, std::string_view key, std::span<const std::int32_t> values);

}  // namespace ga
