// Turns the meshes of a draw list into instanced batches: first one batch per
// primitive for everything opaque, then the blended meshes farthest first,
// with neighbours of the same primitive sharing a batch. Built on the CPU
// each frame so the order can be checked without GL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render_gl/draw_list.hpp"

namespace ga::gfx {

// What the mesh shader reads per instance (tightly packed floats).
struct MeshInstance {
    float model[16];  // column-major
    float color[4];   // straight (not premultiplied) alpha
    float normal[9];  // column-major inverse-transpose of the model's 3x3
};

struct MeshBatch {
    Primitive primitive;
    std::uint32_t first_instance;
    std::uint32_t instance_count;
    bool blended;
    int detail = 0;  // which of the primitive's meshes (primitive_meshes.hpp)
};

struct MeshBatches {
    std::vector<MeshInstance> instances;
    std::vector<MeshBatch> batches;  // opaque batches first, then blended ones
};

// Fills `out` (reusing its memory). Meshes with alpha <= 0 draw nothing and
// are left out. Blended meshes are ordered by the camera depth of their
// model's origin, farthest first; equal depths keep submission order.
void build_mesh_batches(const std::vector<MeshDraw>& meshes, const CameraView& camera, MeshBatches& out);

// Splits each opaque batch of a primitive with coarser details by the
// detail each instance needs at its size on a screen `height_px` high
// (mesh_detail_for, on the largest radius the model gives it), reordering
// the batch's instances so each detail's run is contiguous (in their order
// otherwise). Blended batches keep the full mesh: their order is the
// drawing order.
void choose_mesh_details(const CameraView& camera, float height_px, MeshBatches& batches);

}  // namespace ga::gfx
