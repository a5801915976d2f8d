/*
 * Takes an exclusive flock on a file in the data directory and keeps the descriptor open for as
 * long as the lock is held. try_take ends in held, busy or failed, and every outcome but held
 * closes the descriptor again. The winner writes its process id into the file, and a loser reads
 * it back to name the holder.
 */
#include "engine/prefs_file/store_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace ga::prefs_file {

namespace {

// Parsing stops at the newline, so "1234\n" gives 1234. An empty file, which a loser can meet
// before the winner has written, gives 0.
pid_t read_holder(int fd) {
    char text[24] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    pid_t pid = 0;
    const auto [end, ec] = std::from_chars(text, text + n, pid);
    return ec == std::errc{} && end != text && pid > 0 ? pid : 0;
}

void write_holder(int fd) {
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Only for the message a later game prints: failures do not matter.
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
}

}  // namespace

StoreLock::State StoreLock::try_take(const std::filesystem::path& dir) {
    if (state_ == State::held) return state_;
    // Clears the holder or error left by an earlier busy or failed try.
    release();
    const std::filesystem::path file = dir / kFileName;
    // Close-on-exec matters: a program started from the game would otherwise inherit the
    // descriptor and keep the lock alive after the game exits.
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0600);
    if (fd_ < 0) {
        error_ = "cannot open " + file.string() + ": " + std::strerror(errno);
        state_ = State::failed;
        return state_;
    }
    int rc = 0;
    do {
        rc = ::flock(fd_, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        write_holder(fd_);
        state_ = State::held;
        return state_;
    }
    // Saved at once, because the calls that follow may change errno.
    const int err = errno;
    if (err == EWOULDBLOCK) {
        holder_ = read_holder(fd_);
        state_ = State::busy;
    } else {
        error_ = "cannot lock " + file.string() + ": " + std::strerror(err);
        state_ = State::failed;
    }
    ::close(fd_);
    fd_ = -1;
    return state_;
}

void StoreLock::release() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor drops the lock
    fd_ = -1;
    state_ = State::none;
    holder_ = 0;
    error_.clear();
}

}  // namespace ga::prefs_file
