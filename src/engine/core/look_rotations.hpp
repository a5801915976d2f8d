// look_rotation for many directions at once, for the crowd step, which
// turns every walking agent toward its motion each frame. Four directions
// go through SSE side by side where the target has it (a plain loop elsewhere); every lane does exactly the scalar
// function's operations (IEEE division and square root are correctly
// rounded in either form, and the scalar branches become per-lane
// selections), so each result is bit for bit look_rotation(forward, up).
#pragma once

#include <span>

#include "platform/maths.hpp"

namespace ga {

// out[i] = look_rotation(forwards[i], up); out must be as long as forwards.
void look_rotations(std::span<const Vec3> forwards, const Vec3& up, std::span<Quat> out);

}  // namespace ga
