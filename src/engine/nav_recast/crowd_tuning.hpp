// The limits agent params are held to. Internal to ga_nav_recast.
#pragma once

#include "engine/nav_recast/nav_types.hpp"

namespace ga::nav::detail {

// Clamps game-supplied params into what the crowd accepts.
AgentParams sanitized(const AgentParams& params);

}  // namespace ga::nav::detail
