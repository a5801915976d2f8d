/*
 * Reads and replaces whole files, turning errno values into text for the caller. Both readers open
 * through one helper that checks type and size, then loop until read() returns 0; a result starts
 * as failed and becomes ok only after that, so error paths just fill in the text. Replacing goes
 * through FileCalls in a fixed order: create, write, sync, close, rename, directory sync. A
 * failure up to the rename removes the temporary file and leaves the target alone.
 */
#include "engine/prefs_file/posix_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace ga::prefs_file {

namespace {

std::string errno_text(int err) { return std::strerror(err); }

// Closes on scope exit; keeps the error paths short.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    // The source is left at -1, so only one of the two objects closes the descriptor.
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

int write_all(FileCalls& calls, int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        std::size_t n = 0;
        if (const int err = calls.write(fd, bytes, n); err != 0) return err;
        // Success with no progress would loop forever, so it counts as an I/O error.
        if (n == 0) return EIO;
        bytes = bytes.subspan(n);
    }
    return 0;
}

}  // namespace

namespace {

// Opens `file` for reading when it is a regular file within the size limit;
// otherwise fills `result` (missing or failed) and gives an invalid Fd.
Fd open_regular_file(const std::filesystem::path& file, ReadFileResult& result, std::size_t& size) {
    // O_NONBLOCK keeps the open from hanging on a FIFO that has no writer; the type check below
    // then rejects it.
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid()) {
        const int err = errno;
        if (err == ENOENT) {
            result.status = ReadFileResult::Status::missing;
        } else {
            result.error = "cannot open: " + errno_text(err);
        }
        return fd;
    }
    // Checking the open descriptor rather than the path means the answers describe the very file
    // that will be read, even if the path is renamed over meanwhile.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        result.error = "cannot stat: " + errno_text(errno);
        return Fd(-1);
    }
    if (!S_ISREG(st.st_mode)) {
        result.error = S_ISDIR(st.st_mode) ? "a directory is in its place" : "not a regular file";
        return Fd(-1);
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kMaxStoreFileBytes) {
        result.error = "too large (" + std::to_string(st.st_size) + " bytes)";
        return Fd(-1);
    }
    size = static_cast<std::size_t>(st.st_size);
    return fd;
}

// read(), past EINTR: the count, or -1 with errno set.
ssize_t read_some(int fd, std::uint8_t* to, std::size_t room) {
    for (;;) {
        const ssize_t n = ::read(fd, to, room);
        if (n >= 0 || errno != EINTR) return n;
    }
}

}  // namespace

ReadFileResult read_regular_file(const std::filesystem::path& file) {
    ReadFileResult result;
    std::size_t size = 0;
    Fd fd = open_regular_file(file, result, size);
    if (!fd.valid()) return result;
    // The buffer is exactly the size fstat gave. A file that grows while
    // it is read is read on through a small probe, still within the limit.
    result.bytes.resize(size);
    std::size_t done = 0;
    for (;;) {
        std::uint8_t probe[4096];
        // For a 10-byte file the first read may fill the buffer, and the next goes to the probe
        // and returns 0. Had the file grown by 5 bytes, the probe would catch them, the buffer
        // would become 15 and the probe would be tried again.
        const bool into_buffer = done < result.bytes.size();
        std::uint8_t* to = into_buffer ? result.bytes.data() + done : probe;
        const ssize_t n = read_some(fd.get(), to, into_buffer ? result.bytes.size() - done : sizeof probe);
        if (n < 0) {
            result.bytes = {};
            result.error = "cannot read: " + errno_text(errno);
            return result;
        }
        if (n == 0) break;
        if (!into_buffer) {
            if (result.bytes.size() + static_cast<std::size_t>(n) > kMaxStoreFileBytes) {
                result.bytes = {};
                result.error = "too large";
                return result;
            }
            result.bytes.insert(result.bytes.end(), probe, probe + n);
        }
        done += static_cast<std::size_t>(n);
    }
    // A file that shrank after fstat leaves zero filler at the end: with 100 bytes expected and 60
    // read, this cuts the buffer to 60.
    result.bytes.resize(done);
    result.status = ReadFileResult::Status::ok;
    return result;
}

ReadFileResult scan_regular_file(const std::filesystem::path& file,
                                 const std::function<void(std::span<const std::uint8_t>)>& chunk) {
    ReadFileResult result;
    std::size_t size = 0;
    Fd fd = open_regular_file(file, result, size);
    if (!fd.valid()) return result;
    std::vector<std::uint8_t> buffer(kScanChunkBytes);
    std::size_t total = 0;
    for (;;) {
        const ssize_t n = read_some(fd.get(), buffer.data(), buffer.size());
        if (n < 0) {
            result.error = "cannot read: " + errno_text(errno);
            return result;
        }
        if (n == 0) break;
        total += static_cast<std::size_t>(n);
        if (total > kMaxStoreFileBytes) {
            result.error = "too large";
            return result;
        }
        // Pieces are handed over before the end of the file is known to be readable, so the caller
        // must not rely on them until the status is ok.
        chunk(std::span<const std::uint8_t>(buffer.data(), static_cast<std::size_t>(n)));
    }
    result.status = ReadFileResult::Status::ok;
    return result;
}

std::string make_private_directories(const std::filesystem::path& dir) {
    if (dir.empty()) return "no directory given";
    std::filesystem::path prefix;
    for (const auto& part : dir) {
        prefix /= part;
        // "/a/b/" yields "/", "a", "b" and an empty last part; only "/a" and "/a/b" need a mkdir.
        if (part == prefix.root_path() || part.empty()) continue;
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            return "cannot create " + prefix.string() + ": " + errno_text(errno);
        }
    }
    // EEXIST above may also mean a plain file has the name, so the final path is checked here;
    // stat follows links, so a link to a directory passes.
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0) return "cannot reach " + dir.string() + ": " + errno_text(errno);
    if (!S_ISDIR(st.st_mode)) return dir.string() + " is not a directory";
    return {};
}

std::string replace_file_atomically(const std::filesystem::path& file, const std::filesystem::path& temp,
                                    std::span<const std::uint8_t> bytes, FileCalls& calls) {
    int fd = -1;
    if (const int err = calls.create(temp, fd); err != 0)
        return "cannot create " + temp.string() + ": " + errno_text(err);

    int err = write_all(calls, fd, bytes);
    std::string step = "cannot write ";
    if (err == 0) {
        err = calls.sync(fd);
        step = "cannot sync ";
    }
    // Close runs even after a failed write or sync, so the descriptor is not leaked, but its error
    // is reported only when nothing failed earlier.
    if (const int close_err = calls.close(fd); err == 0 && close_err != 0) {
        err = close_err;
        step = "cannot close ";
    }
    if (err != 0) {
        ::unlink(temp.c_str());  // a partial file would only hold on to the space a full disk lacks
        return step + temp.string() + ": " + errno_text(err);
    }

    // Renaming must wait for the sync: otherwise a power cut could leave the final name pointing
    // at data that never reached the disk.
    if (err = calls.rename(temp, file); err != 0) {
        ::unlink(temp.c_str());
        return "cannot rename " + temp.string() + " to " + file.string() + ": " + errno_text(err);
    }
    // A bare file name has an empty parent path, which cannot be opened as a directory, so "."
    // stands for it.
    const std::filesystem::path dir = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    if (err = calls.sync_dir(dir); err != 0) return "cannot sync directory " + dir.string() + ": " + errno_text(err);
    return {};
}

}  // namespace ga::prefs_file
