/*
 * Checks how a list of mesh draws becomes instanced batches. build_mesh_batches fills
 * out.instances and out.batches, where a batch is a range of instances sharing one primitive and
 * one blend state; choose_mesh_details then works on that same output and splits ranges by
 * projected size. The tests recognise a mesh after reordering by its translation, read from
 * model[12] for x and model[14] for z, so positions double as labels. Opaque meshes may be
 * regrouped freely, while blended ones must stay back to front.
 */
#include "engine/render_gl/mesh_batches.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ga::gfx {
namespace {

MeshDraw mesh_at(Primitive p, Vec3 position, Color color) { return {p, mat4_trs(position, Quat::identity()), color}; }

constexpr Color kOpaque{1, 0, 0, 1};
// An alpha below one is what sends a mesh down the blended path; kOpaque differs in having alpha
// 1.
constexpr Color kGlass{0, 0, 1, 0.5f};

// The camera looks along +z from the origin, so depth is the z coordinate.
class MeshBatchesTest : public ::testing::Test {
protected:
    // Left at its defaults unless a test moves it; the depths and pixel sizes expected below
    // depend on that.
    CameraView camera;
    MeshBatches out;
};

TEST_F(MeshBatchesTest, OpaqueMeshesShareOneBatchPerPrimitive) {
    std::vector<MeshDraw> meshes;
    for (int i = 0; i < 60; ++i) {
        // The primitives are interleaved, so no two neighbours match and grouping has to gather
        // them: 60 meshes over 3 primitives make 20 each.
        const Primitive p = i % 3 == 0 ? Primitive::box : (i % 3 == 1 ? Primitive::sphere : Primitive::capsule);
        meshes.push_back(mesh_at(p, {static_cast<float>(i), 0, 5}, kOpaque));
    }
    build_mesh_batches(meshes, camera, out);
    ASSERT_EQ(out.batches.size(), 3u);
    // Running end of the previous batch: with 20 instances apiece the batches must start at 0, 20
    // and 40. A gap or overlap would skip an instance or draw it twice.
    std::uint32_t next = 0;
    for (const MeshBatch& b : out.batches) {
        EXPECT_FALSE(b.blended);
        EXPECT_EQ(b.instance_count, 20u);
        EXPECT_EQ(b.first_instance, next) << "batches cover the instances in order";
        next += b.instance_count;
    }
    EXPECT_EQ(out.instances.size(), 60u);
    // Each batch holds only its own primitive's meshes (x = index, index % 3 = primitive).
    for (const MeshBatch& b : out.batches) {
        for (std::uint32_t i = b.first_instance; i < b.first_instance + b.instance_count; ++i) {
            const int original = static_cast<int>(out.instances[i].model[12]);
            const int expected = b.primitive == Primitive::box ? 0 : (b.primitive == Primitive::sphere ? 1 : 2);
            EXPECT_EQ(original % 3, expected);
        }
    }
}

TEST_F(MeshBatchesTest, BlendedMeshesComeAfterOpaqueFarthestFirst) {
    // Submitted out of depth order, with the opaque box in between, so neither the sorting nor the
    // opaque-first rule can pass by luck.
    const std::vector<MeshDraw> meshes{
        mesh_at(Primitive::box, {0, 0, 3}, kGlass),                                                   // near
        mesh_at(Primitive::box, {0, 0, 9}, kOpaque), mesh_at(Primitive::sphere, {0, 0, 20}, kGlass),  // far
        mesh_at(Primitive::box, {0, 0, 7}, kGlass),                                                   // middle
    };
    build_mesh_batches(meshes, camera, out);
    ASSERT_EQ(out.batches.size(), 3u) << "opaque box; glass sphere; the two glass boxes, now neighbours";
    EXPECT_FALSE(out.batches[0].blended);
    EXPECT_EQ(out.batches[1].primitive, Primitive::sphere);
    EXPECT_EQ(out.batches[2].instance_count, 2u);
    std::vector<float> depths;
    // Starts at 1 because batch 0 is the opaque box. Walking the remaining ranges in order gives
    // the drawing order, and z equals depth for this camera.
    for (std::size_t i = 1; i < out.batches.size(); ++i) {
        ASSERT_TRUE(out.batches[i].blended);
        const MeshBatch& b = out.batches[i];
        for (std::uint32_t k = b.first_instance; k < b.first_instance + b.instance_count; ++k) {
            depths.push_back(out.instances[k].model[14]);
        }
    }
    EXPECT_EQ(depths, (std::vector<float>{20, 7, 3}));
}

TEST_F(MeshBatchesTest, DepthIsMeasuredAlongTheCameraView) {
    // From here depth is 10 - z, so the box at z = 8 is 2 away and the one at z = 1 is 9 away.
    // Sorting by world z, or by the default view direction, would put them the other way round.
    camera.position = {0, 0, 10};
    camera.rotation = look_rotation({0, 0, -1});  // looking back toward the origin
    const std::vector<MeshDraw> meshes{mesh_at(Primitive::box, {0, 0, 8}, kGlass),
                                       mesh_at(Primitive::box, {0, 0, 1}, kGlass)};
    build_mesh_batches(meshes, camera, out);
    ASSERT_EQ(out.instances.size(), 2u);
    EXPECT_FLOAT_EQ(out.instances[0].model[14], 1.0f) << "z = 1 is the farther one from this camera";
}

TEST_F(MeshBatchesTest, NeighbouringBlendedMeshesOfOnePrimitiveMergeOnly) {
    // Already back to front at depths 10, 9, 8, 7, so sorting changes nothing and only the merging
    // rule is tested.
    const std::vector<MeshDraw> meshes{
        mesh_at(Primitive::box, {0, 0, 10}, kGlass), mesh_at(Primitive::box, {0, 0, 9}, kGlass),
        mesh_at(Primitive::sphere, {0, 0, 8}, kGlass), mesh_at(Primitive::box, {0, 0, 7}, kGlass)};
    build_mesh_batches(meshes, camera, out);
    ASSERT_EQ(out.batches.size(), 3u) << "box x2, sphere, box: merging the boxes would break back to front";
    EXPECT_EQ(out.batches[0].instance_count, 2u);
    EXPECT_EQ(out.batches[1].primitive, Primitive::sphere);
    EXPECT_EQ(out.batches[2].primitive, Primitive::box);
}

TEST_F(MeshBatchesTest, InvisibleMeshesAreLeftOutAndEqualDepthsKeepOrder) {
    // The alpha 0 box must yield no instance at all. The torus and cone tie at depth 5, so the
    // sort has to be stable or their order could flip and the blended result with it.
    const std::vector<MeshDraw> meshes{mesh_at(Primitive::box, {0, 0, 5}, {1, 1, 1, 0}),
                                       mesh_at(Primitive::torus, {0, 0, 5}, {1, 0, 0, 0.5f}),
                                       mesh_at(Primitive::cone, {0, 0, 5}, {0, 1, 0, 0.5f})};
    build_mesh_batches(meshes, camera, out);
    ASSERT_EQ(out.instances.size(), 2u);
    EXPECT_EQ(out.batches[0].primitive, Primitive::torus);
    EXPECT_EQ(out.batches[1].primitive, Primitive::cone);
}

TEST_F(MeshBatchesTest, InstancesCarryColourModelAndNormalMatrix) {
    // Rotation together with uneven scale makes the normal matrix differ from the model's own
    // upper 3x3, so copying the wrong one would show.
    const Mat4 model = mat4_trs({1, 2, 3}, axis_angle({0, 1, 0}, 0.5f), {2, 1, 1});
    build_mesh_batches({MeshDraw{Primitive::cylinder, model, {0.2f, 0.4f, 0.6f, 1}}}, camera, out);
    ASSERT_EQ(out.instances.size(), 1u);
    const MeshInstance& inst = out.instances[0];
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(inst.model[i], model.m[i]);
    EXPECT_FLOAT_EQ(inst.color[0], 0.2f);
    EXPECT_FLOAT_EQ(inst.color[2], 0.6f);
    float expected[9];
    normal_matrix(model, expected);
    for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(inst.normal[i], expected[i]);
}

// On a screen 1000 px high through the default 60 degree camera, a unit
// sphere (radius 0.5) covers 433 / depth pixels: the full mesh nearer than
// 33 units, detail 1 to 59, detail 2 to 132, detail 3 beyond.
TEST_F(MeshBatchesTest, SmallRoundMeshesSplitOffByDetailInTheirOrder) {
    // Worked sizes: depth 40 gives 10.8 px (detail 1), 80 gives 5.4 (detail 2), 150 gives 2.9
    // (detail 3). The tall sphere at 150 is stretched ten times, to 29 px, and stays full, so the
    // largest axis of the scale counts.
    const std::vector<MeshDraw> meshes{
        mesh_at(Primitive::sphere, {0, 0, 5}, kOpaque),
        mesh_at(Primitive::sphere, {1, 0, 150}, kOpaque),
        mesh_at(Primitive::sphere, {2, 0, 40}, kOpaque),
        mesh_at(Primitive::sphere, {3, 0, 80}, kOpaque),
        mesh_at(Primitive::sphere, {4, 0, 10}, kOpaque),
        mesh_at(Primitive::sphere, {5, 0, 160}, kOpaque),
        mesh_at(Primitive::sphere, {6, 0, -5}, kOpaque),  // behind the camera: the full mesh
        mesh_at(Primitive::box, {7, 0, 150}, kOpaque),    // one mesh only, however far
        mesh_at(Primitive::sphere, {8, 0, 150}, kGlass),  // blended: drawing order, full mesh
        {Primitive::sphere, mat4_trs({9, 0, 150}, Quat::identity(), {1, 10, 1}), kOpaque},  // tall: 29 px
    };
    build_mesh_batches(meshes, camera, out);
    choose_mesh_details(camera, 1000.0f, out);

    // A batch flattened with its instances' labels, so that whole runs can be compared at once.
    struct Run {
        Primitive primitive;
        int detail;
        bool blended;
        std::vector<int> xs;  // the instances' x, which is their index above
    };
    std::vector<Run> runs;
    std::uint32_t next = 0;
    for (const MeshBatch& b : out.batches) {
        EXPECT_EQ(b.first_instance, next) << "batches cover the instances in order";
        next += b.instance_count;
        Run r{b.primitive, b.detail, b.blended, {}};
        for (std::uint32_t i = b.first_instance; i < b.first_instance + b.instance_count; ++i) {
            r.xs.push_back(static_cast<int>(out.instances[i].model[12]));
        }
        runs.push_back(r);
    }
    EXPECT_EQ(next, out.instances.size());
    ASSERT_EQ(runs.size(), 6u);
    // The box leads although a sphere was submitted first. The opaque spheres follow from full to
    // coarsest, each run keeping submission order, and the blended sphere stays last.
    const std::vector<std::vector<int>> xs{{7}, {0, 4, 6, 9}, {2}, {3}, {1, 5}, {8}};
    const int details[] = {0, 0, 1, 2, 3, 0};
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].xs, xs[i]) << "run " << i;
        EXPECT_EQ(runs[i].detail, details[i]) << "run " << i;
        EXPECT_EQ(runs[i].blended, i == 5) << "run " << i;
    }
    // Each instance keeps its own colour and normal matrix.
    for (const MeshInstance& inst : out.instances) {
        float expected[9];
        // The x label leads back to the source mesh, which shows that the split moved each normal
        // matrix along with its own model.
        normal_matrix(meshes[static_cast<std::size_t>(inst.model[12])].model, expected);
        for (int k = 0; k < 9; ++k) EXPECT_FLOAT_EQ(inst.normal[k], expected[k]);
    }
}

TEST_F(MeshBatchesTest, NoScreenHeightKeepsEveryMeshFull) {
    build_mesh_batches({mesh_at(Primitive::sphere, {0, 0, 150}, kOpaque)}, camera, out);
    // At 1000 px this sphere would drop to detail 3. NaN compares false with everything, so a
    // height <= 0 test alone would let it through. The same output is passed each time, so
    // repeated calls must leave it whole.
    for (const float height : {0.0f, -1.0f, NAN}) {
        choose_mesh_details(camera, height, out);
        ASSERT_EQ(out.batches.size(), 1u);
        EXPECT_EQ(out.batches[0].detail, 0) << "height " << height;
    }
}

TEST_F(MeshBatchesTest, ReuseStartsFromScratch) {
    build_mesh_batches({mesh_at(Primitive::box, {0, 0, 5}, kOpaque)}, camera, out);
    // The empty list must clear what the first call left behind, or a stale box would still be
    // drawn.
    build_mesh_batches({}, camera, out);
    EXPECT_TRUE(out.batches.empty());
    EXPECT_TRUE(out.instances.empty());
}

}  // namespace
}  // namespace ga::gfx
