/*
 * Reads a file through POSIX calls until end of input, returning either all of its bytes or an
 * error text.
 */
#include "app/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ga {

std::optional<std::string> read_text_file(const std::filesystem::path& file, std::string& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    std::string text;
    struct stat st {};
    // The code is kept in `err`, since close() may change errno.
    int err = ::fstat(fd, &st) == 0 ? 0 : errno;
    // Said outright: read() would say EISDIR, but only once asked.
    if (err == 0 && S_ISDIR(st.st_mode)) err = EISDIR;
    // Only a hint: the loop reads to the end whatever the size.
    if (err == 0 && S_ISREG(st.st_mode)) text.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    while (err == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // An interrupted read is retried; other errors end the loop.
            if (errno != EINTR) err = errno;
            continue;
        }
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // Text read before the error is dropped.
    if (err != 0) {
        error = std::strerror(err);
        return std::nullopt;
    }
    return text;
}

}  // namespace ga
