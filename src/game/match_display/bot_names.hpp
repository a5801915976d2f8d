// The pool bots draw their names from, in its fixed order. Entry 0 is
// never drawn (draws start at 1); the pool keeps its four doubled names and
// the one with a leading blank as they are, since a draw's index is what
// seeded replays pin.
#pragma once

#include <array>
#include <string_view>

namespace ga {

inline constexpr std::size_t kBotNameCount = 309;
extern const std::array<std::string_view, kBotNameCount> kBotNames;

}  // namespace ga
