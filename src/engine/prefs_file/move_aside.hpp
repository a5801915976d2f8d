// Parking a damaged store next to itself instead of deleting it, so that a
// player (or we, from a bug report) can still look at what was there.
#pragma once

#include <ctime>
#include <filesystem>
#include <string>

namespace ga::prefs_file {

// "<file>.damaged-YYYYMMDD-HHMMSS" for the calendar time `when`; from the
// second attempt on, a counter keeps names of the same second apart:
// "...-HHMMSS-2", "...-HHMMSS-3". `attempt` starts at 1.
std::filesystem::path aside_path(const std::filesystem::path& file, const std::tm& when, int attempt);

struct MoveAsideResult {
    bool moved = false;
    std::filesystem::path to;  // where it went, or the last name tried
    std::string error;         // why not, when !moved
};

// Renames `file` (a file, a directory, anything) to the first free
// aside_path() for the local time `now`. Never replaces an existing entry,
// so earlier aside files survive any number of damaged starts.
MoveAsideResult move_aside(const std::filesystem::path& file, std::time_t now);

}  // namespace ga::prefs_file
