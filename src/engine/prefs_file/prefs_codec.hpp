// The on-disk form of a preference table (the byte layout is described at
// the top of prefs_codec.cpp). Pure functions: no files, no logging.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/prefs_file/prefs_table.hpp"

namespace ga::prefs_file {

// The version this build writes, and the only one it reads.
inline constexpr std::uint32_t kPrefsFormatVersion = 1;

// The whole file for `table`. Same contents, same bytes (keys are sorted).
std::vector<std::uint8_t> encode_prefs(const PrefsTable& table);

struct DecodedPrefs {
    PrefsTable table;
    // Empty when the bytes were a complete, intact store; otherwise a short
    // reason for a log line ("bad checksum", "truncated", ...) and `table`
    // is empty: a damaged file is never half-loaded.
    std::string error;

    bool ok() const { return error.empty(); }
};

DecodedPrefs decode_prefs(std::span<const std::uint8_t> bytes);

// The frame of a store file (magic, version, checksum), checked as its
// bytes stream past without keeping them, so that a damaged file of any
// size is told apart in a fixed amount of memory. decode_prefs checks the
// same frame first and words its reasons the same way.
class PrefsFrameCheck {
public:
    void add(std::span<const std::uint8_t> bytes);
    // Empty when the frame is intact (the entries inside can still be
    // damaged; decode_prefs finds that), else the reason.
    std::string result() const;

    // Magic, version and entry count; then, at the very end, the checksum.
    static constexpr std::size_t kHeaderBytes = 16;
    static constexpr std::size_t kChecksumBytes = 4;

private:
    std::array<std::uint8_t, kHeaderBytes> header_{};
    // The last bytes seen: they may be the checksum, so they join the
    // running checksum only once more bytes arrive behind them.
    std::array<std::uint8_t, kChecksumBytes> tail_{};
    std::size_t tail_size_ = 0;
    std::uint64_t size_ = 0;
    std::uint32_t crc_ = 0;
};

}  // namespace ga::prefs_file
