#include "engine/nav_recast/crowd_tuning.hpp"

#include <algorithm>
#include <cmath>

namespace ga::nav::detail {

AgentParams sanitized(const AgentParams& p) {
    auto at_least = [](float v, float lo) { return std::isfinite(v) ? std::max(v, lo) : lo; };
    return {at_least(p.radius, 0.01f), at_least(p.height, 0.01f), at_least(p.max_speed, 0.0f),
            at_least(p.max_acceleration, 0.0f)};
}

// Characters here chase and grab each other, so the crowd must let them
// touch:
//  - No DT_CROWD_SEPARATION: it pushes neighbours apart out to the whole
//    collision query range and would hold a chaser off its quarry.
//  - No DT_CROWD_OBSTACLE_AVOIDANCE: the velocity sampling steers around
//    other agents (a chaser would sidestep the player it wants) and treats
//    the navmesh edge as a wall one more radius away although the mesh is
//    already eroded by it, so targets near walls were never reached. It was
//    also most of the cost: six agents wandering the benchmark arena took
//    15.1 us per update with the crowd's default sampling (7 divisions,
//    2 rings, depth 5), 11.5 us at depth 3 and 7.2 us at the lowest quality
//    (5, 2, 1), against 3.0 us without it.
//  The crowd's collision pass still runs every update and pushes
//  overlapping agents apart to the sum of their radii, so bodies never pass
//  through each other and come to rest touching.
//  - The collision query range only has to find agents that can touch this
//    one before the next update: the largest radius the crowd is sized for
//    plus a quarter unit of travel. (The crowd also gathers navmesh wall
//    segments within this range every frame; a small range keeps that cheap.)
//  - Anticipated turns keep routes smooth. Neither path optimisation is
//    worth its cost here: the visibility one casts a ray along the mesh for
//    every agent every update, the topology one re-plans each corridor's
//    head twice a second, and both only shorten routes that the bots'
//    3.5 s wanders and the player's finger replace long before it shows.
//    Without them a match frame costs 10 % fewer instructions (callgrind,
//    200 simulated matches).
dtCrowdAgentParams crowd_agent_params(const AgentParams& p) {
    dtCrowdAgentParams c{};
    c.radius = p.radius;
    c.height = p.height;
    c.maxSpeed = p.max_speed;
    c.maxAcceleration = p.max_acceleration;
    c.collisionQueryRange = p.radius + kCrowdMaxAgentRadius + 0.25f;
    c.pathOptimizationRange = p.radius * 30.0f;
    c.separationWeight = 0.0f;
    c.updateFlags = DT_CROWD_ANTICIPATE_TURNS;
    c.obstacleAvoidanceType = 0;
    c.queryFilterType = 0;
    return c;
}

}  // namespace ga::nav::detail
