// Checks for misuse that must never happen: a frame time that is not a
// positive number, an index past the end of a list, a template reference
// left unset. Builds with GA_CHECKS (debug, sanitize, CI) stop at the first
// one with a line naming the value; release builds carry on with the
// fallback written beside each check.
//
//     if (!GA_CHECK(i < list.size(), "slot " + std::to_string(i) + " of " + std::to_string(list.size())))
//         return nullptr;
//
// The message is built only when the check fails; without GA_CHECKS it is
// not built at all, and GA_CHECK is just the condition.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ga {

#if GA_CHECKS
inline constexpr bool kChecksOn = true;
#else
inline constexpr bool kChecksOn = false;
#endif

// Writes "file:line: check failed: MESSAGE (CONDITION)" to stderr and aborts.
[[noreturn]] inline void check_failed(const char* condition, const std::string& message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", file, line, message.c_str(), condition);
    std::fflush(stderr);
    std::abort();
}

// The value of a check, so that GA_CHECK stands as a statement as well as
// in a condition.
constexpr bool check_value(bool passed) { return passed; }

}  // namespace ga

#if GA_CHECKS
#define GA_CHECK(condition, message)                    \
    (::ga::check_value(static_cast<bool>(condition)) || \
     (::ga::check_failed(#condition, (message), __FILE__, __LINE__), false))
#else
#define GA_CHECK(condition, message) ::ga::check_value(static_cast<bool>(condition))
#endif
