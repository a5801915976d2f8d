// Telling a waiting program when the first frame reached the screen.
//
// A program that starts the game and wants to know when its window first
// showed a frame (a cold start benchmark) names a file descriptor the game
// inherits in GRABARENA_PRESENTED_FD. Right after the process's first swap,
// the game writes the moment, CLOCK_MONOTONIC in nanoseconds as one decimal
// line, to it and closes it. Without the variable, or with one that is not a
// descriptor number, nothing is written. Later swaps write nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace ga::platform_sdl {

inline constexpr const char* kPresentedFdVariable = "GRABARENA_PRESENTED_FD";

// The descriptor named by the variable's value: decimal digits only, 0 to
// INT_MAX; nullopt otherwise.
std::optional<int> parse_presented_fd(std::string_view value);

// Call right after a swap. Only the first call of the process writes.
void report_first_present();

}  // namespace ga::platform_sdl
