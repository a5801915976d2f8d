// The simulation's progress on a terminal: one line on standard error,
// redrawn in place (matches done of the total, matches a second, time left).
// Nothing at all is written when there is no terminal to draw on.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>

namespace ga {

class ProgressLine {
public:
    // `out` null: a line that never draws.
    ProgressLine(std::FILE* out, std::int64_t total);
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // Redraws with `done` matches finished, at most a few times a second
    // unless `now` says the line must show this count.
    void update(std::int64_t done, bool now = false);
    // Wipes the line, so what is printed next starts on a clean line.
    void clear();

    // Standard error when it is a terminal; else null.
    static std::FILE* terminal_stderr();

private:
    using Clock = std::chrono::steady_clock;
    std::FILE* out_;
    std::int64_t total_;
    Clock::time_point started_ = Clock::now();
    Clock::time_point drawn_{};
    bool shown_ = false;
};

}  // namespace ga
