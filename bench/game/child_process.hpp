// Running another program from a benchmark and timing it, spawn to reaped,
// and, for a program with a window, spawn to its first frame on the screen.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/window_sdl/first_present.hpp"
#include "timing_samples.hpp"

extern char** environ;

namespace ga::bench {

struct ChildRun {
    bool ok = false;  // it ran and exited with 0 (and, when asked, told its first present)
    double seconds = 0.0;
    // Spawn to the moment the child's first swap returned, as the child
    // itself read it on the shared monotonic clock (so the time this
    // process takes to wake up is not in it); with `wait_for_present` only.
    double presented_seconds = 0.0;
};

inline std::int64_t monotonic_ns() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// Runs `program` with `args` in this process's environment, output to
// /dev/null, and waits for it. With `wait_for_present` the child also gets a
// pipe named by GRABARENA_PRESENTED_FD (engine/window_sdl/first_present.hpp)
// and must write its first present's moment to it.
inline ChildRun run_child(std::string program, const std::vector<std::string>& args, bool wait_for_present = false) {
    std::vector<std::string> copies = args;
    std::vector<char*> argv;
    argv.push_back(program.data());
    for (std::string& a : copies) argv.push_back(a.data());
    argv.push_back(nullptr);

    ChildRun run;
    // The write end is inherited; the read end stays here.
    int pipe_fds[2] = {-1, -1};
    std::string fd_variable;
    std::vector<char*> envp;
    if (wait_for_present) {
        if (pipe(pipe_fds) != 0) return run;
        fcntl(pipe_fds[0], F_SETFD, FD_CLOEXEC);
        fd_variable = std::string(platform_sdl::kPresentedFdVariable) + "=" + std::to_string(pipe_fds[1]);
        const std::string prefix = std::string(platform_sdl::kPresentedFdVariable) + "=";
        for (char** e = environ; *e != nullptr; ++e)
            if (std::string_view(*e).substr(0, prefix.size()) != prefix) envp.push_back(*e);
        envp.push_back(fd_variable.data());
        envp.push_back(nullptr);
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    const std::int64_t t0 = monotonic_ns();
    pid_t pid = 0;
    const int err =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), wait_for_present ? envp.data() : environ);
    posix_spawn_file_actions_destroy(&actions);
    std::string told;
    if (wait_for_present) {
        close(pipe_fds[1]);
        // Until the child closes its end: after telling, or when it exits.
        char buffer[64];
        for (ssize_t n; err == 0 && (n = read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
            if (n > 0) told.append(buffer, static_cast<std::size_t>(n));
            if (n < 0 && errno != EINTR) break;
        }
        close(pipe_fds[0]);
    }
    if (err != 0) return run;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return run;
    run.seconds = static_cast<double>(monotonic_ns() - t0) * 1e-9;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (wait_for_present) {
        char* end = nullptr;
        const long long presented = std::strtoll(told.c_str(), &end, 10);
        const bool told_one = !told.empty() && end != told.c_str() && *end == '\n';
        run.ok = run.ok && told_one && presented >= t0;
        run.presented_seconds = told_one ? static_cast<double>(presented - t0) * 1e-9 : 0.0;
    }
    return run;
}

}  // namespace ga::bench
