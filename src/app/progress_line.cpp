#include "app/progress_line.hpp"

#include <unistd.h>

namespace ga {

namespace {
// Redraws closer together than this are skipped: a terminal that is sent
// thousands of lines a second slows the run it reports on.
constexpr auto kRedrawEvery = std::chrono::milliseconds(200);
}  // namespace

ProgressLine::ProgressLine(std::FILE* out, std::int64_t total) : out_(out), total_(total) {}

std::FILE* ProgressLine::terminal_stderr() { return isatty(STDERR_FILENO) ? stderr : nullptr; }

void ProgressLine::update(std::int64_t done, bool now) {
    if (!out_) return;
    const Clock::time_point t = Clock::now();
    if (!now && shown_ && t - drawn_ < kRedrawEvery) return;
    drawn_ = t;
    const double elapsed = std::chrono::duration<double>(t - started_).count();
    const double rate = elapsed > 0.0 ? static_cast<double>(done) / elapsed : 0.0;
    // "\r" back to the start of the line, "\x1b[K" wipes what a longer line left.
    if (done > 0 && rate > 0.0) {
        const double left = static_cast<double>(total_ - done) / rate;
        std::fprintf(out_, "\r%lld of %lld matches, %.1f a second, %.0f s left\x1b[K", static_cast<long long>(done),
                     static_cast<long long>(total_), rate, left);
    } else {
        std::fprintf(out_, "\r%lld of %lld matches\x1b[K", static_cast<long long>(done),
                     static_cast<long long>(total_));
    }
    std::fflush(out_);
    shown_ = true;
}

void ProgressLine::clear() {
    if (!out_ || !shown_) return;
    std::fputs("\r\x1b[K", out_);
    std::fflush(out_);
    shown_ = false;
}

}  // namespace ga
