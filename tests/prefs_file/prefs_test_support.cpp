/*
 * Gives the preference tests real files to work on, with failures injected at a chosen step of a
 * save. The failing calls ask one shared check whether to fail and otherwise pass through to the
 * POSIX ones, so a store under test touches the disk as usual up to that step. The scratch
 * directory undoes permission changes before it deletes its tree, and snapshots turn a tree into
 * one string that can be compared before and after. Permission checks run in a forked child when
 * the tests run as root, and only the child's exit status brings the result back.
 */
#include "prefs_test_support.hpp"

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace ga::prefs_test {

namespace {

constexpr uid_t kNobody = 65534;
// The child's exit status for "could not change user". It differs from 0 and 1, which carry the
// outcome of the check, so the parent can skip the test instead of failing it.
constexpr int kCannotDropPrivileges = 77;

// Adds the owner's permissions on the way down, before listing: a directory without read and
// search permission could not be walked. Errors are swallowed, since this runs from a destructor.
void make_writable(const std::filesystem::path& root) {
    std::error_code ec;
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    // is_directory follows links, so the separate symlink test is what stops the recursion from
    // descending through a link.
    if (!std::filesystem::is_directory(root, ec) || std::filesystem::is_symlink(root, ec)) return;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) make_writable(entry.path());
}

void chown_tree(const std::filesystem::path& root, uid_t uid, gid_t gid) {
    // lchown changes a link itself and not its target. When it fails, the subtree below is left as
    // it was and nothing is reported.
    if (::lchown(root.c_str(), uid, gid) != 0) return;
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec) || std::filesystem::is_symlink(root, ec)) return;
    for (const auto& entry : std::filesystem::directory_iterator(root, ec)) chown_tree(entry.path(), uid, gid);
}

}  // namespace

bool FailingFileCalls::fails(prefs_file::WriteStep step) {
    // Only an injected failure is counted; calls of other steps, or made while `failing` is off,
    // leave the counter alone.
    if (!failing || step != step_) return false;
    ++failures;
    return true;
}

int FailingFileCalls::create(const std::filesystem::path& path, int& fd) {
    if (fails(prefs_file::WriteStep::create)) return error_;
    return PosixFileCalls::create(path, fd);
}

int FailingFileCalls::write(int fd, std::span<const std::uint8_t> bytes, std::size_t& written) {
    if (!fails(prefs_file::WriteStep::write)) return PosixFileCalls::write(fd, bytes, written);
    // Of 10 bytes, 5 reach the file; a single byte is not written at all. `written` is then reset,
    // so the caller hears of an error and no progress while the file holds a torn beginning.
    if (bytes.size() > 1) (void)PosixFileCalls::write(fd, bytes.first(bytes.size() / 2), written);
    written = 0;
    return error_;
}

int FailingFileCalls::sync(int fd) {
    if (fails(prefs_file::WriteStep::sync)) return error_;
    return PosixFileCalls::sync(fd);
}

int FailingFileCalls::close(int fd) {
    const int err = PosixFileCalls::close(fd);
    return fails(prefs_file::WriteStep::close) ? error_ : err;
}

int FailingFileCalls::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (fails(prefs_file::WriteStep::rename)) return error_;
    return PosixFileCalls::rename(from, to);
}

int FailingFileCalls::sync_dir(const std::filesystem::path& dir) {
    if (fails(prefs_file::WriteStep::sync_dir)) return error_;
    return PosixFileCalls::sync_dir(dir);
}

TempDir::TempDir() {
    // mkdtemp replaces the six X's in place, so it needs a writable buffer, and the real name is
    // known only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "ga-prefs-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    make_writable(path_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::uint8_t> read_bytes(const std::filesystem::path& file) {
    // A file that cannot be opened gives an empty vector, just as an empty file does; snapshot
    // tells the two apart.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string snapshot(const std::filesystem::path& p) {
    std::error_code ec;
    // The link itself is examined, not its target, so a dangling link shows as special and not as
    // "absent".
    const auto status = std::filesystem::symlink_status(p, ec);
    if (ec || status.type() == std::filesystem::file_type::not_found) return "absent";
    if (status.type() == std::filesystem::file_type::directory) {
        std::vector<std::string> parts;
        for (const auto& entry : std::filesystem::directory_iterator(p)) {
            parts.push_back(entry.path().filename().string() + "=" + snapshot(entry.path()));
        }
        // Directory iteration has no specified order; sorting makes equal trees give equal
        // strings, such as "dir{a=file[x];b=dir{};}".
        std::sort(parts.begin(), parts.end());
        std::ostringstream out;
        out << "dir{";
        for (const auto& part : parts) out << part << ';';
        out << '}';
        return out.str();
    }
    if (status.type() != std::filesystem::file_type::regular) {
        return "special(" + std::to_string(static_cast<int>(status.type())) + ")";  // never read: a FIFO would block
    }
    const auto bytes = read_bytes(p);
    return "file[" + std::string(bytes.begin(), bytes.end()) + "]";
}

std::vector<std::string> names_starting_with(const std::filesystem::path& dir, std::string_view prefix) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    return names;
}

void run_unprivileged(const std::filesystem::path& owned, const std::function<void()>& check) {
    if (::geteuid() != 0) {
        check();
        return;
    }
    chown_tree(owned, kNobody, kNobody);
    // Output still buffered at the fork would be copied into the child and printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0) << "fork failed";
    if (pid == 0) {
        // The order is essential: groups and gid can be changed only while still root, and setuid
        // gives that power up for good.
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            ::_exit(kCannotDropPrivileges);
        }
        check();
        // _exit flushes no stdio buffers, so the child's failure messages would be lost without
        // this. It also runs no destructors, which leaves the scratch directory for the parent to
        // remove.
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    // Failures recorded in the child stay in its own copy of the test state; the exit status has
    // to carry them over.
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged check died, status " << status;
    if (WEXITSTATUS(status) == kCannotDropPrivileges) GTEST_SKIP() << "cannot drop root privileges here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged check failed (its messages are above)";
}

}  // namespace ga::prefs_test
