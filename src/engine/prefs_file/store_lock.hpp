// One writer per data directory: an advisory lock (flock) on
// `<dir>/prefs.lock`, held for as long as the store that took it lives.
//
// Why: two games started on one directory would each save their own copy of
// the store over the other's, so one of them loses what the player earned.
// With the lock the first game saves as usual and any later one is told at
// once that it cannot (see FilePrefsStore for what it does then).
//
// The kernel drops the lock when its holder exits in any way, SIGKILL
// included, so a crashed game never locks the player out. The lock file
// stays behind (it is empty but for the holder's process id, which only
// serves the message the next game prints).
//
// Limits: advisory only (a program that does not ask is not stopped); on a
// file system without flock support the lock reports `failed` and the
// store writes without it.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace ga::prefs_file {

class StoreLock {
public:
    enum class State {
        none,    // not tried yet, or released
        held,    // this object holds the lock
        busy,    // another open store (usually another process) holds it
        failed,  // could not be tried: the lock file cannot be opened, or locks are not supported
    };

    StoreLock() = default;
    ~StoreLock() { release(); }
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // One try, never waits. Holding already: stays held.
    State try_take(const std::filesystem::path& dir);
    void release();

    State state() const { return state_; }
    bool held() const { return state_ == State::held; }
    // busy: the process id the holder wrote, 0 when unknown.
    pid_t holder() const { return holder_; }
    // failed: why.
    const std::string& error() const { return error_; }

    static constexpr const char* kFileName = "prefs.lock";

private:
    int fd_ = -1;
    State state_ = State::none;
    pid_t holder_ = 0;
    std::string error_;
};

}  // namespace ga::prefs_file
