/*
 * Writes the monotonic time of the first call, in nanoseconds as one decimal line, to the
 * descriptor named by an environment variable, then closes it.
 */
#include "engine/window_sdl/first_present.hpp"

#include <time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace ga::platform_sdl {

std::optional<int> parse_presented_fd(std::string_view value) {
    // Ten digits are enough for INT_MAX (2147483647) and keep the 64-bit sum from overflowing.
    if (value.empty() || value.size() > 10) return std::nullopt;
    std::int64_t fd = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return std::nullopt;
        fd = fd * 10 + (c - '0');
    }
    if (fd > INT_MAX) return std::nullopt;
    return static_cast<int>(fd);
}

void report_first_present() {
    static std::atomic<bool> reported{false};
    // exchange() lets one caller through even when threads race; a missing or bad variable uses up
    // the report too.
    if (reported.exchange(true)) return;
    // The clock is read before the environment lookup and parsing, so their cost stays out of the
    // time.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const char* value = std::getenv(kPresentedFdVariable);
    if (value == nullptr) return;
    const std::optional<int> fd = parse_presented_fd(value);
    if (!fd) return;
    char line[32];
    const long long ns = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    const int n = std::snprintf(line, sizeof line, "%lld\n", ns);
    // A reader that went away, or a descriptor that is not open: nobody is
    // waiting, and the game goes on.
    if (n > 0) {
        const ssize_t written = write(*fd, line, static_cast<std::size_t>(n));
        (void)written;
    }
    close(*fd);
}

}  // namespace ga::platform_sdl
