/*
 * Raises each agent parameter to a lower limit, with no upper one.
 */
#include "engine/nav_recast/crowd_tuning.hpp"

#include <algorithm>
#include <cmath>

namespace ga::nav::detail {

AgentParams sanitized(const AgentParams& p) {
    // Infinity and NaN also become the limit: an infinite max_speed gives 0, a negative radius
    // 0.01.
    auto at_least = [](float v, float lo) { return std::isfinite(v) ? std::max(v, lo) : lo; };
    return {at_least(p.radius, 0.01f), at_least(p.height, 0.01f), at_least(p.max_speed, 0.0f),
            at_least(p.max_acceleration, 0.0f)};
}

}  // namespace ga::nav::detail
