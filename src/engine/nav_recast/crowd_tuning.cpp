#include "engine/nav_recast/crowd_tuning.hpp"

#include <algorithm>
#include <cmath>

namespace ga::nav::detail {

AgentParams sanitized(const AgentParams& p) {
    auto at_least = [](float v, float lo) { return std::isfinite(v) ? std::max(v, lo) : lo; };
    return {at_least(p.radius, 0.01f), at_least(p.height, 0.01f), at_least(p.max_speed, 0.0f),
            at_least(p.max_acceleration, 0.0f)};
}

dtCrowdAgentParams crowd_agent_params(const AgentParams& p) {
    dtCrowdAgentParams c{};
    c.radius = p.radius;
    c.height = p.height;
    c.maxSpeed = p.max_speed;
    c.maxAcceleration = p.max_acceleration;
    c.collisionQueryRange = p.radius * 12.0f;
    c.pathOptimizationRange = p.radius * 30.0f;
    c.separationWeight = 2.0f;
    c.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    c.obstacleAvoidanceType = 0;
    c.queryFilterType = 0;
    return c;
}

void configure_crowd(dtCrowd& crowd) {
    dtObstacleAvoidanceParams a = *crowd.getObstacleAvoidanceParams(0);
    a.adaptiveDivs = 7;
    a.adaptiveRings = 2;
    a.adaptiveDepth = 3;
    crowd.setObstacleAvoidanceParams(0, &a);
}

}  // namespace ga::nav::detail
