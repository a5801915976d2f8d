// Ready-made AreaMesh shapes for arenas built from primitives, and for tests.
// All sizes in world units; y is up. Each call returns a fresh mesh.
#pragma once

#include "engine/nav_recast/nav_types.hpp"

namespace ga::nav {

// Horizontal rectangle from (x0, z0) to (x1, z1) at height y, two triangles.
AreaMesh make_floor(float x0, float z0, float x1, float z1, float y = 0.0f, int area = 0);

// Closed axis-aligned box, 12 triangles. Solid by default.
AreaMesh make_box(ga::Vec3 centre, ga::Vec3 half_extents, int area = kNotWalkable);

// Closed upright prism with `segments` sides (at least 3) approximating a
// cylinder standing on `base_centre`. Solid by default.
AreaMesh make_cylinder(ga::Vec3 base_centre, float radius, float height, int segments = 12, int area = kNotWalkable);

}  // namespace ga::nav
