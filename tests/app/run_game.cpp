/*
 * Starts a program as a child process, waits for it to end or run out of time, and collects its
 * output, exit code or signal in a GameRun. The child writes to two files in a ScratchDir instead
 * of pipes, so it can print a lot without blocking while the parent only polls waitpid. The parent
 * reads the files after the child has ended and before the ScratchDir goes out of scope and
 * deletes them. The argument and environment arrays are built before the fork, which leaves the
 * child with nothing but system calls to make before execve.
 */
#include "run_game.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace ga::app_test {

namespace {

std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names are compared whole, up to the '=', so an extra "HOME=/x" drops the inherited HOME but
// leaves HOMEPAGE alone. Dropping the old entry first means that a replaced name does not appear
// twice.
std::vector<std::string> environment_with(const std::vector<std::string>& extra) {
    std::vector<std::string> out;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        bool replaced = false;
        for (const std::string& x : extra) replaced = replaced || x.substr(0, x.find('=')) == name;
        if (!replaced) out.push_back(entry);
    }
    out.insert(out.end(), extra.begin(), extra.end());
    return out;
}

}  // namespace

GameRun run_game(const std::vector<std::string>& args, const std::vector<std::string>& env, std::chrono::seconds limit,
                 std::chrono::milliseconds close_after) {
    return run_program(GA_GRABARENA, args, env, limit, close_after);
}

GameRun run_program(const std::filesystem::path& program, const std::vector<std::string>& args,
                    const std::vector<std::string>& env, std::chrono::seconds limit,
                    std::chrono::milliseconds close_after) {
    ScratchDir capture;
    const std::filesystem::path out_file = capture / "out";
    const std::filesystem::path err_file = capture / "err";
    std::vector<std::string> argv_text = {program.string()};
    argv_text.insert(argv_text.end(), args.begin(), args.end());
    std::vector<std::string> env_text = environment_with(env);
    // These pointers lead into the strings of argv_text, which must not change or go away before
    // the fork. The null at the end is what execve stops at.
    std::vector<char*> argv;
    for (auto& a : argv_text) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env_text) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // A child that cannot redirect its output or start the program ends with 127, the code
        // shells use for a command not found. _exit keeps it from running the parent's exit
        // handlers.
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0) ::_exit(127);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }

    GameRun run;
    const auto started = std::chrono::steady_clock::now();
    const auto deadline = started + limit;
    bool closed = false;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (!closed && close_after.count() > 0 && std::chrono::steady_clock::now() > started + close_after) {
            ::kill(pid, SIGTERM);
            closed = true;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            run.timed_out = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A run that hit the limit keeps exit_code at -1, even if the child managed to exit by itself
    // just before the kill.
    if (WIFEXITED(status) && !run.timed_out) run.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    run.out = contents(out_file);
    run.err = contents(err_file);
    return run;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

ScratchDir::ScratchDir() {
    // mkdtemp writes the chosen name over the six X characters, so pattern has to be a writable
    // string and holds the real path afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "ga-app-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    // A test may have taken away its own rights on the directory, which would block the removal.
    // The error_code forms keep the destructor from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
}

}  // namespace ga::app_test
