/*
 * Groups a frame's mesh draws into instanced batches, each a run of consecutive entries in one
 * shared instance array. build_mesh_batches() comes first and puts opaque instances, grouped by
 * primitive, ahead of blended ones sorted back to front. choose_mesh_details() then splits the
 * opaque batches by on-screen size, reordering instances only inside each batch's own range.
 * Blended batches pass through it untouched, because their order decides the picture.
 */
#include "engine/render_gl/mesh_batches.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/render_gl/camera_maths.hpp"
#include "engine/render_gl/primitive_meshes.hpp"

namespace ga::gfx {
namespace {

MeshInstance make_instance(const MeshDraw& draw) {
    MeshInstance inst{};
    std::memcpy(inst.model, draw.model.m, sizeof inst.model);
    inst.color[0] = draw.color.r;
    inst.color[1] = draw.color.g;
    inst.color[2] = draw.color.b;
    // Alpha above 1 counts as opaque and is capped here; the other channels are passed on
    // unclamped.
    inst.color[3] = std::min(draw.color.a, 1.0f);
    normal_matrix(draw.model, inst.normal);
    return inst;
}

// The largest radius of the unit primitives with coarser details.
float unit_radius(Primitive primitive) { return primitive == Primitive::torus ? 0.65f : 0.5f; }

// Pixels the instance's largest radius covers on screen: its model's
// longest axis, at the depth of its origin. Infinite when the origin is not
// in front of the near plane (the full mesh then).
float radius_px(const MeshInstance& inst, Primitive primitive, const CameraView& camera, float pixels_per_unit) {
    // Elements 12 to 14 are the translation column, and the lengths of the first three columns are
    // the scales of the local axes.
    const float* m = inst.model;
    const float depth = world_to_camera(camera, Vec3{m[12], m[13], m[14]}).z;
    // Written as a negation so that a NaN depth also returns here.
    if (!(depth > camera.near)) return INFINITY;
    float longest = 0;
    for (int c = 0; c < 3; ++c) {
        longest = std::max(longest,
                           std::sqrt(m[4 * c] * m[4 * c] + m[4 * c + 1] * m[4 * c + 1] + m[4 * c + 2] * m[4 * c + 2]));
    }
    // For example, radius 0.5, scale 1, 540 pixels per unit and depth 10 give 27 pixels.
    return unit_radius(primitive) * longest * pixels_per_unit / depth;
}

}  // namespace

void choose_mesh_details(const CameraView& camera, float height_px, MeshBatches& batches) {
    // The field of view is vertical, hence the pairing with the height: 90 degrees and 1080 pixels
    // give a tangent of 1 and 540 pixels per unit.
    const float half_fov = 0.5f * camera.fov_y_deg * 3.14159265358979f / 180.0f;
    const float tangent = std::tan(half_fov);
    // With no usable height or angle, the batches keep the details they have.
    if (!(height_px > 0.0f) || !(tangent > 0.0f)) return;
    // Pixels a world unit covers at depth 1.
    const float pixels_per_unit = 0.5f * height_px / tangent;

    std::vector<MeshBatch> split;
    split.reserve(batches.batches.size() + kMeshDetails);
    // Holds copies of the instances, so writing them back in sorted order cannot overwrite one
    // still to be read.
    std::vector<std::pair<int, MeshInstance>> keyed;
    for (const MeshBatch& batch : batches.batches) {
        if (batch.blended || !has_coarser_details(batch.primitive)) {
            split.push_back(batch);
            continue;
        }
        keyed.clear();
        for (std::uint32_t i = 0; i < batch.instance_count; ++i) {
            const MeshInstance& inst = batches.instances[batch.first_instance + i];
            keyed.emplace_back(
                mesh_detail_for(batch.primitive, radius_px(inst, batch.primitive, camera, pixels_per_unit)), inst);
        }
        // Stable, so instances with the same detail keep their relative order.
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        std::uint32_t at = batch.first_instance;
        for (const auto& [detail, inst] : keyed) {
            // A batch is extended only if it matches in kind and ends exactly at this instance.
            // Four instances from index 10 with details 0, 1, 0, 1 are sorted to 0, 0, 1, 1 and
            // become two batches of two, starting at 10 and 12.
            if (split.empty() || split.back().primitive != batch.primitive || split.back().blended ||
                split.back().detail != detail || split.back().first_instance + split.back().instance_count != at) {
                split.push_back({batch.primitive, at, 0, false, detail});
            }
            ++split.back().instance_count;
            batches.instances[at++] = inst;
        }
    }
    batches.batches = std::move(split);
}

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
    // Keeps indices instead of draws, so sorting moves only small records.
    std::vector<Blended> blended;
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        const MeshDraw& m = meshes[i];
        // Fully transparent draws get no instance. The second pass over meshes has to skip exactly
        // the draws not counted here, or the cursors would run past their ranges.
        if (m.color.a <= 0.0f) continue;
        if (m.color.a < 1.0f) {
            blended.push_back({world_to_camera(camera, translation_of(m.model)).z, static_cast<std::uint32_t>(i)});
        } else {
            ++counts[static_cast<std::size_t>(m.primitive)];
        }
    }
    std::uint32_t opaque_total = 0;
    std::array<std::uint32_t, kPrimitiveCount> cursor{};
    // Running totals give each primitive its first slot: counts of 2, 0 and 3 give cursors 0, 2
    // and 2, and the primitive with none gets no batch.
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

    // Farthest first, by the depth of each model's origin; equal depths keep the order of the draw
    // list.
    std::stable_sort(blended.begin(), blended.end(),
                     [](const Blended& a, const Blended& b) { return a.depth > b.depth; });
    // Blended instances start right after the last opaque one, so their batches also follow all
    // the opaque batches.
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
