// Plain data the navigation backend is baked and driven with. Units are world
// units (the game's metre) and seconds; y is up.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/maths.hpp"

namespace ga::nav {

// Area type of geometry that is solid and never walkable (walls, crates,
// pillars): its volume carves the floor it stands on, its top is not walkable.
inline constexpr int kNotWalkable = -1;

// Walkable area types are 0 .. kMaxAreaType: each maps to one bit of a 16-bit
// Detour polygon flag word, so an area mask has room for 16 of them.
inline constexpr int kMaxAreaType = 15;

// Area mask accepting every walkable area type.
inline constexpr std::uint32_t kAllAreas = 0xffffu;

// The bit an area mask needs for `area_type` to be accepted.
constexpr std::uint32_t area_bit(int area_type) { return 1u << static_cast<unsigned>(area_type); }

// World-space triangles of one piece of arena geometry. Triangles may face
// either way; only their slope decides whether they can be walked on.
struct AreaMesh {
    std::vector<ga::Vec3> vertices;
    std::vector<std::uint32_t> indices;  // 3 per triangle, into `vertices`
    int area = 0;                        // 0 .. kMaxAreaType, or kNotWalkable
};

// How Recast splits the walkable floor into regions before it makes polygons.
enum class RegionPartition {
    kMonotone,   // fastest (about 2/3 of the watershed bake); longer, thinner polygons
    kWatershed,  // best-shaped polygons, the slowest
};

// How finely the arena is voxelised and which character the floor is cut
// for. Defaults suit characters about 1 unit tall with radius 0.3 on arenas
// up to about 40 x 40 units (a single navmesh tile). The walkable floor keeps
// agent_radius plus up to one cell_size away from walls and obstacles (the
// voxel grid rounds outwards), and lies at most cell_height above the real
// floor (a tenth of that for floors a whole number of cells above the lowest
// vertex).
struct BakeSettings {
    float cell_size = 0.15f;            // horizontal voxel size; smaller = finer edges, slower bake
                                        // (0.1 doubles the time); a divisor of agent_radius is best
    float cell_height = 0.05f;          // vertical voxel size
    float agent_radius = 0.3f;          // walkable floor keeps this far from walls and obstacles
    float agent_height = 1.0f;          // headroom needed under overhangs
    float agent_max_climb = 0.3f;       // tallest step walked up without a ramp
    float agent_max_slope_deg = 45.0f;  // steeper triangles are not floor; [0, 90)
    // Monotone keeps a 26 x 26 arena well under 10 ms; paths are string-pulled
    // by the crowd either way, so thin polygons cost little on open arenas.
    RegionPartition partition = RegionPartition::kMonotone;
};

// One moving character. The crowd keeps agents about `radius` apart from
// each other; they walk the floor baked for BakeSettings::agent_radius.
struct AgentParams {
    float radius = 0.3f;            // > 0
    float height = 1.0f;            // > 0; agents only meet when their heights overlap
    float max_speed = 3.5f;         // units per second, >= 0
    float max_acceleration = 8.0f;  // units per second squared, >= 0
};

// Handle of an agent; stable until the agent is removed, never reused by the
// same NavWorld. kInvalidAgent marks "no agent".
using AgentId = int;
inline constexpr AgentId kInvalidAgent = -1;

}  // namespace ga::nav
