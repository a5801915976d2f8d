/*
 * Chooses the data directory from the first base path that is absolute.
 */
#include "engine/prefs_file/data_dir.hpp"

#include <string_view>

namespace ga::prefs_file {

namespace {

// An empty string fails too, as its first character is the terminator.
bool usable(const char* dir) { return dir != nullptr && dir[0] == '/'; }

}  // namespace

std::filesystem::path data_dir_from(const char* xdg_data_home, const char* home) {
    if (usable(xdg_data_home)) return std::filesystem::path(xdg_data_home) / "grab-arena";
    if (usable(home)) return std::filesystem::path(home) / ".local" / "share" / "grab-arena";
    return {};
}

}  // namespace ga::prefs_file
