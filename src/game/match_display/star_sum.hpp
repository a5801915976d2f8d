// Star sums that stop at the 32-bit limits instead of wrapping: a balance
// near the top plus a match's grabs stays at the top, never turns negative.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace ga {

// balance + factor * grabs, held within the range of a 32-bit integer.
constexpr std::int32_t star_sum(std::int32_t balance, std::int32_t factor, std::int32_t grabs) {
    const std::int64_t sum = static_cast<std::int64_t>(balance) + static_cast<std::int64_t>(factor) * grabs;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace ga
