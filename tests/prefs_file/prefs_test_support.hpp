// Helpers the preference-store tests share: a scratch directory, whole-file
// reads and writes, and a way to run a check without root's power to ignore
// file permissions.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/prefs_file/file_calls.hpp"

namespace ga::prefs_test {

// A fresh directory under the system temp dir, removed with everything in
// it (permissions restored first) when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The real file calls, except that while `failing` is set the call of
// `step` fails with `error` (a full disk, a device error...). A failing
// write first writes half of what it was given, as a disk that fills up in
// the middle of a write does; a failing close still releases the
// descriptor, as Linux does.
class FailingFileCalls final : public prefs_file::PosixFileCalls {
public:
    FailingFileCalls(prefs_file::WriteStep step, int error) : step_(step), error_(error) {}

    int create(const std::filesystem::path& path, int& fd) override;
    int write(int fd, std::span<const std::uint8_t> bytes, std::size_t& written) override;
    int sync(int fd) override;
    int close(int fd) override;
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int sync_dir(const std::filesystem::path& dir) override;

    bool failing = true;
    int failures = 0;  // how many calls failed so far

private:
    bool fails(prefs_file::WriteStep step);

    prefs_file::WriteStep step_;
    int error_;
};

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes);

// A comparable picture of whatever is at `p`: a file's bytes, or a
// directory's entries and their pictures; "absent" when nothing is there.
std::string snapshot(const std::filesystem::path& p);

// Names in `dir` that start with `prefix`, sorted.
std::vector<std::string> names_starting_with(const std::filesystem::path& dir, std::string_view prefix);

// Runs `check` (which uses EXPECT_/ASSERT_) as a user for whom permission
// bits count. Not root: runs it here. Root: gives `owned` to an unprivileged
// uid, runs `check` in a forked child under that uid and fails the test if
// the child's checks failed; skips the test if privileges cannot be dropped.
void run_unprivileged(const std::filesystem::path& owned, const std::function<void()>& check);

}  // namespace ga::prefs_test
