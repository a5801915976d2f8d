// CRC-32 as zlib, PNG and Ethernet compute it (reflected polynomial
// 0xEDB88320, initial value and final xor 0xFFFFFFFF). The store uses it to
// spot torn or bit-rotted files; it is not a defence against tampering.
#pragma once

#include <cstdint>
#include <span>

namespace ga::prefs_file {

// CRC-32 of `bytes`. Feeding the previous result back as `crc` continues a
// running checksum: crc32(b, crc32(a)) == crc32(a followed by b).
std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc = 0);

}  // namespace ga::prefs_file
