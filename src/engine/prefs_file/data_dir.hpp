// Where the game keeps its per-user data, after the XDG base directory rules.
#pragma once

#include <filesystem>

namespace ga::prefs_file {

// "<xdg_data_home>/grab-arena" when `xdg_data_home` is set, non-empty and
// absolute (the rules say to ignore a relative one); else
// "<home>/.local/share/grab-arena" when `home` is absolute; else an empty
// path. Either argument may be null (unset variable).
std::filesystem::path data_dir_from(const char* xdg_data_home, const char* home);

}  // namespace ga::prefs_file
