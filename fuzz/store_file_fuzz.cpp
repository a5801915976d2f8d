// Any bytes as a store file. The decoder never crashes and never half-loads
// (a refused file gives an empty table); what it accepts encodes back to a
// file that decodes to the same table; the streaming frame check agrees
// with the decoder however the bytes are cut into pieces.
//
// Random bytes almost never carry a right checksum, so every input is also
// tried once more with its last four bytes replaced by the right one: that
// is how the fuzzer reaches the entry parser behind the checksum.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/prefs_file/crc32.hpp"
#include "engine/prefs_file/prefs_codec.hpp"
#include "fuzz_check.hpp"

namespace {

using ga::prefs_file::decode_prefs;
using ga::prefs_file::DecodedPrefs;
using ga::prefs_file::encode_prefs;
using ga::prefs_file::PrefsFrameCheck;

void check_file(std::span<const std::uint8_t> bytes) {
    const DecodedPrefs first = decode_prefs(bytes);
    if (!first.ok()) {
        FUZZ_CHECK(first.table.empty(), "a refused file left values behind");
    } else {
        const DecodedPrefs again = decode_prefs(encode_prefs(first.table));
        FUZZ_CHECK(again.ok(), "an accepted table encodes to a file the decoder refuses");
        FUZZ_CHECK(again.table == first.table, "decode(encode(decode(x))) differs from decode(x)");
    }

    PrefsFrameCheck whole;
    whole.add(bytes);
    FUZZ_CHECK(whole.result().empty() || !first.ok(), "the decoder accepted a file whose frame is bad");
    if (!whole.result().empty()) FUZZ_CHECK(whole.result() == first.error, "frame check and decoder disagree");
    // Pieces of a size the input itself picks.
    const std::size_t piece = bytes.empty() ? 1 : 1 + bytes[0] % 23;
    PrefsFrameCheck pieces;
    for (std::size_t at = 0; at < bytes.size(); at += piece)
        pieces.add(bytes.subspan(at, std::min(piece, bytes.size() - at)));
    FUZZ_CHECK(pieces.result() == whole.result(), "the frame check depends on how the bytes are cut");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    check_file(bytes);
    if (size >= 4) {
        std::vector<std::uint8_t> sealed(data, data + size);
        const std::uint32_t crc = ga::prefs_file::crc32(std::span(sealed).first(size - 4));
        for (int i = 0; i < 4; ++i)
            sealed[size - 4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (8 * i));
        check_file(sealed);
    }
    return 0;
}
