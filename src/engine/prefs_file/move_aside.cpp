#include "engine/prefs_file/move_aside.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace ga::prefs_file {

namespace {

// Enough for a directory full of aside files from the same second; past it
// something else is wrong and the caller keeps the store in memory.
constexpr int kMaxAttempts = 1000;

// rename() that fails with EEXIST instead of replacing the target. Falls
// back to a check-then-rename on file systems (and C libraries, such as the
// web build's) without RENAME_NOREPLACE; that leaves a window only against
// another process doing the same, which a single-player game does not have.
int rename_no_replace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::filesystem::path aside_path(const std::filesystem::path& file, const std::tm& when, int attempt) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
    std::string name = file.filename().string() + ".damaged-" + stamp;
    if (attempt > 1) {
        name += '-';
        name += std::to_string(attempt);
    }
    return file.parent_path() / name;
}

MoveAsideResult move_aside(const std::filesystem::path& file, std::time_t now) {
    std::tm local{};
    if (::localtime_r(&now, &local) == nullptr) ::gmtime_r(&now, &local);
    MoveAsideResult result;
    for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
        result.to = aside_path(file, local, attempt);
        const int err = rename_no_replace(file, result.to);
        if (err == 0) {
            result.moved = true;
            return result;
        }
        if (err != EEXIST) {
            result.error = std::strerror(err);
            return result;
        }
    }
    result.error = "every name up to that one is taken";
    return result;
}

}  // namespace ga::prefs_file
