#include "engine/prefs_file/file_calls.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace ga::prefs_file {

int PosixFileCalls::create(const std::filesystem::path& path, int& fd) {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600);
    return fd >= 0 ? 0 : errno;
}

int PosixFileCalls::write(int fd, std::span<const std::uint8_t> bytes, std::size_t& written) {
    written = 0;
    for (;;) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n >= 0) {
            written = static_cast<std::size_t>(n);
            return 0;
        }
        if (errno != EINTR) return errno;
    }
}

int PosixFileCalls::sync(int fd) { return ::fsync(fd) == 0 ? 0 : errno; }

int PosixFileCalls::close(int fd) {
    // Linux releases the descriptor even when close fails; retrying on EINTR
    // could close a descriptor another thread has just been given.
    return ::close(fd) == 0 ? 0 : errno;
}

int PosixFileCalls::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int PosixFileCalls::sync_dir(const std::filesystem::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    // Some file systems cannot sync a directory at all; the rename is then
    // as durable as they make anything.
    if (err == EINVAL) err = 0;
    ::close(fd);
    return err;
}

FileCalls& posix_file_calls() {
    static PosixFileCalls calls;
    return calls;
}

}  // namespace ga::prefs_file
