// Procedural meshes of the unit primitives (sizes in draw_list.hpp), built
// on the CPU so they can be checked without a GL context.
//
// Triangles wind so that cross(b - a, c - a) points out of the surface (the
// side the normal is on). Seen through the left-handed camera that is
// clockwise on screen, which is why the renderer sets glFrontFace(GL_CW).
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render_gl/draw_list.hpp"

namespace ga::gfx {

struct MeshVertex {
    float position[3];
    float normal[3];  // unit length
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  // triangle list
};

// Curved primitives use enough segments to look round at arena distances
// while keeping a 200-mesh scene cheap under a software rasteriser.
MeshData make_primitive_mesh(Primitive primitive);

}  // namespace ga::gfx
