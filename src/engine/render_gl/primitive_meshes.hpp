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
//
// Spheres, capsules and tori also come at coarser details (1 to
// kMeshDetails - 1), for when they are small on screen: a character's eye a
// few pixels across needs a dozen segments round, not 24, and a software
// rasteriser's frame is mostly its vertices. Detail 0 is the full mesh; the
// other primitives have only that.
inline constexpr int kMeshDetails = 4;
// Segments round the axis at each detail (24 is the full mesh's).
inline constexpr int kDetailAroundSegments[kMeshDetails] = {24, 16, 12, 8};
// How far a coarser outline may stray from the true one, in pixels.
inline constexpr float kOutlinePixels = 0.25f;

MeshData make_primitive_mesh(Primitive primitive, int detail = 0);

bool has_coarser_details(Primitive primitive);

// The coarsest detail that looks the same as the full mesh when the
// primitive's largest radius covers `radius_px` pixels on screen (0 for a
// primitive without coarser details, or a radius that is not a number).
int mesh_detail_for(Primitive primitive, float radius_px);

}  // namespace ga::gfx
