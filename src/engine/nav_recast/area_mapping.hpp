// How game area types travel through Recast and Detour.
//
// Recast reserves area id 0 (RC_NULL_AREA) for "not walkable", so game area
// type a is stored as Recast area a + 1, and solid obstacles (kNotWalkable)
// as RC_NULL_AREA. Detour filters on 16 polygon flag bits: a polygon of game
// area type a carries flag 1 << a, which makes a game area mask directly the
// dtQueryFilter include-flags.
#pragma once

#include <cstdint>

#include "engine/nav_recast/nav_types.hpp"

namespace ga::nav::detail {

inline constexpr unsigned char kRecastNullArea = 0;  // RC_NULL_AREA

constexpr bool is_valid_area_type(int area) { return area == kNotWalkable || (area >= 0 && area <= kMaxAreaType); }

constexpr unsigned char recast_area(int game_area) {
    return game_area == kNotWalkable ? kRecastNullArea : static_cast<unsigned char>(game_area + 1);
}

// Flags for a navmesh polygon of the given (non-null) Recast area.
constexpr unsigned short polygon_flags(unsigned char recast_area_id) {
    return static_cast<unsigned short>(1u << (recast_area_id - 1u));
}

constexpr unsigned short include_flags(std::uint32_t area_mask) {
    return static_cast<unsigned short>(area_mask & kAllAreas);
}

static_assert(polygon_flags(recast_area(0)) == 1u);
static_assert(polygon_flags(recast_area(kMaxAreaType)) == 0x8000u);

}  // namespace ga::nav::detail
