#include "engine/prefs_file/posix_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ga::prefs_file {

namespace {

std::string errno_text(int err) { return std::strerror(err); }

// Closes on scope exit unless released; keeps the error paths short.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now and reports close's own error, which for a written file
    // can be the first sign of a failed write-back (NFS, quotas).
    int close_now() {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int fd_;
};

int write_all(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int fsync_directory(const std::filesystem::path& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) return errno;
    if (::fsync(fd.get()) != 0) {
        // Some file systems cannot sync a directory at all; the rename is
        // then as durable as they make anything.
        if (errno != EINVAL) return errno;
    }
    return 0;
}

}  // namespace

ReadFileResult read_regular_file(const std::filesystem::path& file) {
    ReadFileResult result;
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) {
        const int err = errno;
        if (err == ENOENT) {
            result.status = ReadFileResult::Status::missing;
        } else {
            result.error = "cannot open: " + errno_text(err);
        }
        return result;
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        result.error = "cannot stat: " + errno_text(errno);
        return result;
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = S_ISDIR(st.st_mode) ? "a directory is in its place" : "not a regular file";
        return result;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxStoreFileBytes) {
        result.error = "too large (" + std::to_string(st.st_size) + " bytes)";
        return result;
    }
    result.bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    for (;;) {
        if (done == result.bytes.size()) {
            // The file may have grown since fstat; read on until EOF, but not
            // past the size limit.
            if (result.bytes.size() >= kMaxStoreFileBytes) {
                result.bytes.clear();
                result.error = "too large";
                return result;
            }
            result.bytes.resize(result.bytes.size() + 4096);
        }
        const ssize_t n = ::read(fd.get(), result.bytes.data() + done, result.bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.bytes.clear();
            result.error = "cannot read: " + errno_text(errno);
            return result;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    result.bytes.resize(done);
    result.status = ReadFileResult::Status::ok;
    return result;
}

std::string make_private_directories(const std::filesystem::path& dir) {
    if (dir.empty()) return "no directory given";
    std::filesystem::path prefix;
    for (const auto& part : dir) {
        prefix /= part;
        if (part == prefix.root_path() || part.empty()) continue;
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return "cannot create " + prefix.string() + ": " + errno_text(errno);
        }
    }
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return "cannot reach " + dir.string() + ": " + errno_text(errno);
    if (!S_ISDIR(st.st_mode)) return dir.string() + " is not a directory";
    return {};
}

std::string replace_file_atomically(const std::filesystem::path& file, const std::filesystem::path& temp,
                                    std::span<const std::uint8_t> bytes) {
    Fd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0600));
    if (!fd.valid()) return "cannot create " + temp.string() + ": " + errno_text(errno);

    int err = write_all(fd.get(), bytes);
    std::string step = "cannot write ";
    if (err == 0 && ::fsync(fd.get()) != 0) {
        err = errno;
        step = "cannot sync ";
    }
    if (const int close_err = fd.close_now(); err == 0 && close_err != 0) {
        err = close_err;
        step = "cannot close ";
    }
    if (err != 0) {
        ::unlink(temp.c_str());  // a partial file would only hold on to the space a full disk lacks
        return step + temp.string() + ": " + errno_text(err);
    }

    if (::rename(temp.c_str(), file.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        return "cannot rename " + temp.string() + " to " + file.string() + ": " + errno_text(err);
    }
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (err = fsync_directory(dir); err != 0) return "cannot sync directory " + dir.string() + ": " + errno_text(err);
    return {};
}

}  // namespace ga::prefs_file
