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
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/prefs_file/file_calls.hpp"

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

// Reads a whole regular file into a buffer of the file's own size (a file
// that grows meanwhile is read on, up to the limit). `missing` only when
// nothing at all is at the path (a dangling symbolic link counts as
// nothing); a directory, a device, a file we may not read or one that is
// too large is `failed`.
ReadFileResult read_regular_file(const std::filesystem::path& file);

// The most a scan holds in memory at once.
inline constexpr std::size_t kScanChunkBytes = 64u * 1024u;

// Streams a whole regular file through `chunk`, in pieces of at most
// kScanChunkBytes, holding no more than one piece: lets a file of any size
// be checked in a fixed amount of memory. Statuses as read_regular_file's;
// `bytes` stays empty.
ReadFileResult scan_regular_file(const std::filesystem::path& file,
                                 const std::function<void(std::span<const std::uint8_t>)>& chunk);

// Creates `dir` and any missing parents with mode 0700 (as the XDG base
// directory rules ask for data directories). Empty on success, including
// when it already existed as a directory; otherwise the reason.
std::string make_private_directories(const std::filesystem::path& dir);

// Replaces `file` by a file holding `bytes`, so that at every instant the
// path names either the complete old file or the complete new one, even if
// the process is killed or the machine loses power: writes `temp` (which
// must be in the same directory), fsyncs it, renames it over `file` and
// fsyncs the directory, each through `calls`. Empty on success, otherwise
// what failed; on failure `file` is untouched and `temp` is removed when
// possible. (A failure of the last step, the directory sync, comes after
// the rename: the new file is in place but may not survive a power cut.)
std::string replace_file_atomically(const std::filesystem::path& file, const std::filesystem::path& temp,
                                    std::span<const std::uint8_t> bytes, FileCalls& calls = posix_file_calls());

}  // namespace ga::prefs_file
