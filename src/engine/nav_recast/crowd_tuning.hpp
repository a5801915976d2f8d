// How DetourCrowd is set up for arena characters. Internal to ga_nav_recast.
#pragma once

#include <DetourCrowd.h>

#include "engine/nav_recast/nav_types.hpp"

namespace ga::nav::detail {

// The crowd's radius hint: sizes its proximity grid and the box it searches
// when it must re-place a lost agent. Agents may be larger; it only costs speed.
inline constexpr float kCrowdMaxAgentRadius = 1.0f;

// Clamps game-supplied params into what the crowd accepts.
AgentParams sanitized(const AgentParams& params);

// The crowd-side settings of one agent; see crowd_tuning.cpp for why.
dtCrowdAgentParams crowd_agent_params(const AgentParams& params);

}  // namespace ga::nav::detail
