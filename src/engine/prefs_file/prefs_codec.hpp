// The on-disk form of a preference table (the byte layout is described at
// the top of prefs_codec.cpp). Pure functions: no files, no logging.
#pragma once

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

}  // namespace ga::prefs_file
