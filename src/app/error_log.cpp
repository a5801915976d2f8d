#include "app/error_log.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

namespace ga {

ErrorLog::ErrorLog(const std::filesystem::path& file) {
    if (!file.empty()) set_file(file);
}

ErrorLog::~ErrorLog() {
    if (fd_ >= 0) ::close(fd_);
}

void ErrorLog::set_file(const std::filesystem::path& file) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    path_ = file;
    open_file();
}

void ErrorLog::open_file() {
    if (path_.empty()) return;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0600);
}

void ErrorLog::error(std::string_view line) {
    std::fprintf(stderr, "grabarena: %.*s\n", static_cast<int>(line.size()), line.data());
    if (fd_ < 0) open_file();
    if (fd_ < 0) return;
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::tm tm{};
    gmtime_r(&now, &tm);
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
    std::string text;
    text.reserve(line.size() + 32);
    text.append(stamp).append(1, ' ').append(line).append(1, '\n');
    // One write for the whole line (O_APPEND places it at the end). A short
    // or failed write loses this line only; the next one tries afresh.
    ssize_t n = 0;
    do {
        n = ::write(fd_, text.data(), text.size());
    } while (n < 0 && errno == EINTR);
}

}  // namespace ga
