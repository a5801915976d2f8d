// The system calls behind one replace of the store file, gathered behind an
// interface so that tests can make any one of them fail the way a full disk,
// a failing device or a read-only mount makes it fail, at exactly that step.
//
// Each call returns 0 on success or the errno value of its failure; none of
// them throws. The real calls are PosixFileCalls; posix_file_calls() is the
// one shared instance (it holds no state).
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

namespace ga::prefs_file {

// The steps of one replace, in the order they happen.
enum class WriteStep { create, write, sync, close, rename, sync_dir };

class FileCalls {
public:
    virtual ~FileCalls() = default;

    // Creates or truncates `path` for writing, mode 0600; `fd` receives the
    // descriptor on success.
    virtual int create(const std::filesystem::path& path, int& fd) = 0;
    // One write call: may write fewer bytes than given (`written` says how
    // many); retried by the caller until all are written.
    virtual int write(int fd, std::span<const std::uint8_t> bytes, std::size_t& written) = 0;
    virtual int sync(int fd) = 0;
    // Always releases the descriptor, even when it reports an error.
    virtual int close(int fd) = 0;
    virtual int rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // Makes a rename inside `dir` durable.
    virtual int sync_dir(const std::filesystem::path& dir) = 0;
};

class PosixFileCalls : public FileCalls {
public:
    int create(const std::filesystem::path& path, int& fd) override;
    int write(int fd, std::span<const std::uint8_t> bytes, std::size_t& written) override;
    int sync(int fd) override;
    int close(int fd) override;
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int sync_dir(const std::filesystem::path& dir) override;
};

FileCalls& posix_file_calls();

}  // namespace ga::prefs_file
