#include "engine/render_gl/primitive_meshes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

namespace ga::gfx {
namespace {

constexpr float kPi = 3.14159265f;

struct PrimitiveCase {
    std::string name;
    Primitive primitive;
    Vec3 min, max;
    std::optional<float> volume;  // closed solids only
    int detail = 0;
    float volume_shortfall = 0.04f;  // how far below the round solid its polygons may fall
};

std::vector<PrimitiveCase> primitive_cases() {
    return {
        {"box", Primitive::box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, 1.0f},
        {"sphere", Primitive::sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, kPi / 6},
        {"capsule", Primitive::capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, kPi * 0.25f + kPi / 6},
        {"cylinder", Primitive::cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, kPi * 0.25f * 2},
        {"cone", Primitive::cone, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, kPi * 0.25f / 3},
        {"plane", Primitive::plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, std::nullopt},
        {"torus",
         Primitive::torus,
         {-0.65f, -0.15f, -0.65f},
         {0.65f, 0.15f, 0.65f},
         2 * kPi * kPi * 0.5f * 0.15f * 0.15f},
        // Two pyramids over a star of ten triangles (outer radius 0.5, inner 0.191).
        {"star",
         Primitive::star,
         {-0.47553f, -0.40451f, -0.5f},
         {0.47553f, 0.5f, 0.5f},
         5 * 0.5f * 0.190983f * std::sin(kPi / 5) / 3},
        // A band 0.08 thick whose top averages 0.75 between valleys and points.
        {"crown", Primitive::crown, {-0.5f, 0, -0.5f}, {0.5f, 1, 0.5f}, kPi * (0.25f - 0.42f * 0.42f) * 0.75f},
    };
}

// The coarser details of the round primitives: the same solids, as closed,
// as wide, with fewer segments (down to 8 round, a quarter short in volume).
std::vector<PrimitiveCase> all_cases() {
    std::vector<PrimitiveCase> out = primitive_cases();
    for (const PrimitiveCase& c : primitive_cases()) {
        if (!has_coarser_details(c.primitive)) continue;
        for (int detail = 1; detail < kMeshDetails; ++detail) {
            PrimitiveCase coarse = c;
            coarse.name += "_detail" + std::to_string(detail);
            coarse.detail = detail;
            coarse.volume_shortfall = 0.25f;
            out.push_back(coarse);
        }
    }
    return out;
}

Vec3 position(const MeshData& m, std::uint16_t i) {
    const float* p = m.vertices[i].position;
    return {p[0], p[1], p[2]};
}
Vec3 normal(const MeshData& m, std::uint16_t i) {
    const float* n = m.vertices[i].normal;
    return {n[0], n[1], n[2]};
}

class PrimitiveMesh : public ::testing::TestWithParam<PrimitiveCase> {
protected:
    MeshData mesh = make_primitive_mesh(GetParam().primitive, GetParam().detail);
};

TEST_P(PrimitiveMesh, IsAnIndexedTriangleListWithUnitNormals) {
    ASSERT_FALSE(mesh.indices.empty());
    EXPECT_EQ(mesh.indices.size() % 3, 0u);
    for (std::uint16_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        EXPECT_NEAR(length(normal(mesh, static_cast<std::uint16_t>(i))), 1.0f, 1e-4f) << "vertex " << i;
    }
}

TEST_P(PrimitiveMesh, FillsItsDocumentedBounds) {
    Vec3 lo{1e9f, 1e9f, 1e9f};
    Vec3 hi{-1e9f, -1e9f, -1e9f};
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const Vec3 p = position(mesh, static_cast<std::uint16_t>(i));
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], p[a]);
            hi[a] = std::max(hi[a], p[a]);
        }
    }
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(lo[a], GetParam().min[a], 1e-4f) << "axis " << a;
        EXPECT_NEAR(hi[a], GetParam().max[a], 1e-4f) << "axis " << a;
    }
}

// The renderer culls with glFrontFace(GL_CW): that only shows the outside if
// every triangle winds with its normals (cross(b - a, c - a) outward).
TEST_P(PrimitiveMesh, TrianglesWindTowardTheirNormals) {
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const std::uint16_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        const Vec3 face = cross(position(mesh, b) - position(mesh, a), position(mesh, c) - position(mesh, a));
        ASSERT_GT(length(face), 1e-7f) << "degenerate triangle " << t / 3;
        const Vec3 vertex_normals = normal(mesh, a) + normal(mesh, b) + normal(mesh, c);
        EXPECT_GT(dot(face, vertex_normals), 0.0f) << "triangle " << t / 3;
    }
}

INSTANTIATE_TEST_SUITE_P(AllPrimitives, PrimitiveMesh, ::testing::ValuesIn(all_cases()),
                         [](const auto& case_info) { return case_info.param.name; });

class ClosedPrimitiveMesh : public PrimitiveMesh {};

std::vector<PrimitiveCase> closed_cases() {
    std::vector<PrimitiveCase> out;
    for (const PrimitiveCase& c : all_cases()) {
        if (c.volume) out.push_back(c);
    }
    return out;
}

// A closed surface with outward winding encloses its volume exactly once: a
// hole, a flipped patch or a doubled one all change the sum.
TEST_P(ClosedPrimitiveMesh, EnclosesTheVolumeOfTheSolid) {
    float volume = 0.0f;
    for (std::size_t t = 0; t < mesh.indices.size(); t += 3) {
        const Vec3 a = position(mesh, mesh.indices[t]);
        const Vec3 b = position(mesh, mesh.indices[t + 1]);
        const Vec3 c = position(mesh, mesh.indices[t + 2]);
        volume += dot(a, cross(b, c)) / 6.0f;
    }
    // Polygons with 24 or more sides fall short of the round solid by a few percent.
    EXPECT_NEAR(volume, *GetParam().volume, GetParam().volume_shortfall * *GetParam().volume);
    EXPECT_LE(volume, *GetParam().volume * 1.0001f);
}

INSTANTIATE_TEST_SUITE_P(Solids, ClosedPrimitiveMesh, ::testing::ValuesIn(closed_cases()),
                         [](const auto& case_info) { return case_info.param.name; });

TEST(CoarserMeshes, HaveFewerTrianglesAtEachDetailAndOnlyTheRoundPrimitivesHaveThem) {
    for (int p = 0; p < kPrimitiveCount; ++p) {
        const auto primitive = static_cast<Primitive>(p);
        std::size_t previous = make_primitive_mesh(primitive, 0).indices.size();
        for (int detail = 1; detail < kMeshDetails + 1; ++detail) {
            const std::size_t now = make_primitive_mesh(primitive, detail).indices.size();
            if (!has_coarser_details(primitive) || detail == kMeshDetails) {
                EXPECT_EQ(now, make_primitive_mesh(primitive, has_coarser_details(primitive) ? kMeshDetails - 1 : 0)
                                   .indices.size())
                    << "primitive " << p << " detail " << detail << ": the nearest detail it has";
            } else {
                EXPECT_LT(now, previous) << "primitive " << p << " detail " << detail;
                previous = now;
            }
        }
    }
}

// The detail a primitive gets for the pixels its radius covers: the
// coarsest whose outline stays within a quarter pixel of the round one (8
// segments up to 3.3 px, 12 up to 7.3, 16 up to 13, then the full 24).
TEST(MeshDetailFor, IsTheCoarsestThatLooksTheSame) {
    struct Case {
        Primitive primitive;
        float radius_px;
        int detail;
    } const cases[] = {
        {Primitive::sphere, 0.0f, 3},  {Primitive::sphere, 3.2f, 3},     {Primitive::sphere, 3.4f, 2},
        {Primitive::sphere, 7.2f, 2},  {Primitive::sphere, 7.5f, 1},     {Primitive::sphere, 12.9f, 1},
        {Primitive::sphere, 13.2f, 0}, {Primitive::sphere, 400.0f, 0},   {Primitive::capsule, 5.0f, 2},
        {Primitive::torus, 10.0f, 1},  {Primitive::box, 1.0f, 0},        {Primitive::cylinder, 1.0f, 0},
        {Primitive::sphere, NAN, 0},   {Primitive::sphere, INFINITY, 0}, {Primitive::sphere, -1.0f, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mesh_detail_for(c.primitive, c.radius_px), c.detail)
            << "primitive " << static_cast<int>(c.primitive) << " at " << c.radius_px << " px";
    }
}

TEST(PlaneMesh, FacesUp) {
    const MeshData m = make_primitive_mesh(Primitive::plane);
    for (const MeshVertex& v : m.vertices) EXPECT_FLOAT_EQ(v.normal[1], 1.0f);
}

}  // namespace
}  // namespace ga::gfx
