// The few file operations the preference store needs, done with POSIX calls
// so that every failure comes back as a message instead of an exception and
// the durability steps (fsync of file and directory) are explicit.
//
// Messages are short English phrases ending in strerror's text, meant to be
// embedded in one log line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace ga::prefs_file {

// Files larger than this are refused on reading: no store legitimately gets
// near it, and a runaway file must not make the game allocate gigabytes.
inline constexpr std::uintmax_t kMaxStoreFileBytes = 256u * 1024u * 1024u;

struct ReadFileResult {
    enum class Status { ok, missing, failed };
    Status status = Status::failed;
    std::vector<std::uint8_t> bytes;  // the whole file when ok
    std::string error;                // why, when failed
};

// Reads a whole regular file. `missing` only when nothing at all is at the
// path (a dangling symbolic link counts as nothing); a directory, a device,
// a file we may not read or one that is too large is `failed`.
ReadFileResult read_regular_file(const std::filesystem::path& file);

// Creates `dir` and any missing parents with mode 0700 (as the XDG base
// directory rules ask for data directories). Empty on success, including
// when it already existed as a directory; otherwise the reason.
std::string make_private_directories(const std::filesystem::path& dir);

// Replaces `file` by a file holding `bytes`, so that at every instant the
// path names either the complete old file or the complete new one, even if
// the process is killed or the machine loses power: writes `temp` (which
// must be in the same directory), fsyncs it, renames it over `file` and
// fsyncs the directory. Empty on success, otherwise what failed; on failure
// `file` is untouched and `temp` is removed when possible.
std::string replace_file_atomically(const std::filesystem::path& file, const std::filesystem::path& temp,
                                    std::span<const std::uint8_t> bytes);

}  // namespace ga::prefs_file
