// A draw list shaped like a match in progress, for the frame benchmarks:
// floor, arena walls and crates, six characters of nine parts each with a
// glass ring under them, their name labels, and a HUD of quads and texts.
#pragma once

#include "engine/render_gl/draw_list.hpp"

namespace ga::bench {

// The scene at time t seconds (characters walk in circles, so the blended
// rings and labels change order from frame to frame). extra_props adds that
// many small props (boxes, spheres, cylinders) scattered on the floor.
gfx::DrawList make_match_scene(float t, int extra_props = 0);

}  // namespace ga::bench
