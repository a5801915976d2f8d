// Small arenas the navigation tests bake, and a fixture that runs a world
// at the game's 60 Hz.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/nav_recast/area_mesh_shapes.hpp"
#include "engine/nav_recast/nav_world.hpp"

namespace ga::nav::test {

inline constexpr float kFrame = 1.0f / 60.0f;
// Eroded floor edge: the 20 x 20 floors span -10 .. 10, minus the agent radius.
inline constexpr float kFloorHalf = 10.0f;
inline constexpr float kBoxHalf = 2.0f;  // obstacle box footprint is -2 .. 2 on x and z
inline constexpr float kIslandHalf = 2.0f;
// The mesh floats a little over flat floors (a tenth of a cell height when
// the floor lies on the voxel grid, as all test floors do).
inline constexpr float kSurfaceTolerance = 0.01f;

// 20 x 20 floor centred on the origin at y = 0.
inline std::vector<AreaMesh> flat_floor() { return {make_floor(-kFloorHalf, -kFloorHalf, kFloorHalf, kFloorHalf)}; }

// The floor with a 4 x 4 box, 1.5 tall, standing in the middle.
inline std::vector<AreaMesh> floor_with_box() {
    auto meshes = flat_floor();
    meshes.push_back(make_box({0.0f, 0.75f, 0.0f}, {kBoxHalf, 0.75f, kBoxHalf}));
    return meshes;
}

// The floor with a 4 x 4 patch of area type 1 laid on its middle.
inline std::vector<AreaMesh> floor_with_island() {
    auto meshes = flat_floor();
    meshes.push_back(make_floor(-kIslandHalf, -kIslandHalf, kIslandHalf, kIslandHalf, 0.0f, 1));
    return meshes;
}

// The floor with a ramp from x 2 (height 0) to x 6 (height 1) onto a raised
// platform 3 wide: sloped and flat parts of one walk.
inline std::vector<AreaMesh> ramp_to_a_platform() {
    auto meshes = flat_floor();
    AreaMesh ramp;
    ramp.vertices = {{2.0f, 0.0f, -3.0f}, {6.0f, 1.0f, -3.0f}, {6.0f, 1.0f, 3.0f}, {2.0f, 0.0f, 3.0f}};
    ramp.indices = {0, 1, 2, 0, 2, 3};
    meshes.push_back(ramp);
    meshes.push_back(make_box({7.5f, 0.5f, 0.0f}, {1.5f, 0.5f, 3.0f}, 0));
    return meshes;
}

// The floor with a walkable slab 6 x 3 across, its top at kBridgeTop, over
// its middle: two floors on one vertical line, with headroom between them.
inline constexpr float kBridgeTop = 1.55f;
inline std::vector<AreaMesh> floor_under_a_bridge() {
    auto meshes = flat_floor();
    meshes.push_back(make_box({0.0f, kBridgeTop - 0.05f, 0.0f}, {3.0f, 0.05f, 1.5f}, 0));
    return meshes;
}

// Two 10 x 10 floors, x in -12 .. -2 and 2 .. 12, with a 4-unit gap.
inline std::vector<AreaMesh> two_floors() {
    return {make_floor(-12.0f, -5.0f, -2.0f, 5.0f), make_floor(2.0f, -5.0f, 12.0f, 5.0f)};
}

inline const char* partition_name(RegionPartition partition) {
    return partition == RegionPartition::kMonotone ? "monotone" : "watershed";
}
inline void PrintTo(RegionPartition partition, std::ostream* os) { *os << partition_name(partition); }
inline BakeSettings with_partition(RegionPartition partition) {
    BakeSettings settings;
    settings.partition = partition;
    return settings;
}
inline const auto kBothPartitions = ::testing::Values(RegionPartition::kMonotone, RegionPartition::kWatershed);

// Names a test of a (case, partition) pair after both.
struct CaseAndPartitionName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<std::tuple<Case, RegionPartition>>& param_info) const {
        return std::string(std::get<0>(param_info.param).name) + "_" + partition_name(std::get<1>(param_info.param));
    }
};

class NavWorldTest : public ::testing::Test {
protected:
    void bake(const std::vector<AreaMesh>& meshes, const BakeSettings& settings = {}) {
        std::string error;
        ASSERT_TRUE(world.bake(meshes, settings, error)) << error;
    }

    // Runs `seconds` of 60 Hz updates, calling `each_frame` after every one;
    // stops early when it returns false.
    void run(
        float seconds, const std::function<bool()>& each_frame = [] { return true; }) {
        const int frames = static_cast<int>(seconds / kFrame + 0.5f);
        for (int i = 0; i < frames; ++i) {
            world.update(kFrame);
            if (!each_frame()) {
                return;
            }
        }
    }

    // True when p is a point of the mesh: the nearest mesh point is p itself.
    bool on_mesh(const ga::Vec3& p, float epsilon = 1e-3f) const {
        const auto q = world.nearest_point(p, 0.05f);
        return q && ga::distance(*q, p) <= epsilon;
    }

    // True when a floor point p has the mesh right there, just above it.
    bool floor_walkable(const ga::Vec3& p) const {
        const auto q = world.nearest_point(p, 0.05f);
        return q && ga::distance(*q, p) <= kSurfaceTolerance;
    }

    NavWorld world;
};

}  // namespace ga::nav::test
