#include "engine/render_gl/mesh_batches.hpp"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/render_gl/camera_maths.hpp"

namespace ga::gfx {
namespace {

MeshInstance make_instance(const MeshDraw& draw) {
    MeshInstance inst{};
    std::memcpy(inst.model, draw.model.m, sizeof inst.model);
    inst.color[0] = draw.color.r;
    inst.color[1] = draw.color.g;
    inst.color[2] = draw.color.b;
    inst.color[3] = std::min(draw.color.a, 1.0f);
    normal_matrix(draw.model, inst.normal);
    return inst;
}

}  // namespace

void build_mesh_batches(const std::vector<MeshDraw>& meshes, const CameraView& camera, MeshBatches& out) {
    out.instances.clear();
    out.batches.clear();

    // Opaque: a counting sort by primitive keeps each primitive's instances
    // contiguous, so each needs one draw call.
    std::array<std::uint32_t, kPrimitiveCount> counts{};
    struct Blended {
        float depth;
        std::uint32_t index;
    };
    std::vector<Blended> blended;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const MeshDraw& m = meshes[i];
        if (m.color.a <= 0.0f) continue;
        if (m.color.a < 1.0f) {
            blended.push_back({world_to_camera(camera, translation_of(m.model)).z, static_cast<std::uint32_t>(i)});
        } else {
            ++counts[static_cast<std::size_t>(m.primitive)];
        }
    }
    std::uint32_t opaque_total = 0;
    std::array<std::uint32_t, kPrimitiveCount> cursor{};
    for (int p = 0; p < kPrimitiveCount; ++p) {
        cursor[static_cast<std::size_t>(p)] = opaque_total;
        if (counts[static_cast<std::size_t>(p)] > 0) {
            out.batches.push_back(
                {static_cast<Primitive>(p), opaque_total, counts[static_cast<std::size_t>(p)], false});
        }
        opaque_total += counts[static_cast<std::size_t>(p)];
    }
    out.instances.resize(opaque_total + blended.size());
    for (const MeshDraw& m : meshes) {
        if (m.color.a < 1.0f) continue;
        out.instances[cursor[static_cast<std::size_t>(m.primitive)]++] = make_instance(m);
    }

    std::stable_sort(blended.begin(), blended.end(),
                     [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
    std::uint32_t next = opaque_total;
    for (const Blended& b : blended) {
        const MeshDraw& m = meshes[b.index];
        out.instances[next] = make_instance(m);
        // Instances of one draw call are blended in order, so runs of the
        // same primitive can share a batch without breaking back-to-front.
        if (!out.batches.empty() && out.batches.back().blended && out.batches.back().primitive == m.primitive) {
            ++out.batches.back().instance_count;
        } else {
            out.batches.push_back({m.primitive, next, 1, true});
        }
        ++next;
    }
}

}  // namespace ga::gfx
