#include "engine/render_gl/primitive_meshes.hpp"

#include <algorithm>
#include <cmath>

namespace ga::gfx {
namespace {

constexpr float kPi = 3.14159265358979323846f;

constexpr int kAroundSegments = 24;
constexpr int kSphereRings = 16;
constexpr int kCapsuleRingsPerCap = 8;
constexpr int kTorusAroundSegments = 32;
constexpr int kTorusTubeSegments = 16;
// A classic five-pointed star: the inner corners sit where the lines between
// outer points cross (inner / outer radius = 1 / golden ratio squared).
constexpr int kStarPoints = 5;
constexpr float kStarOuterRadius = 0.5f;
constexpr float kStarInnerRadius = 0.5f * 0.381966f;
// The crown's band: a thin wall whose top rises to a point five times.
constexpr int kCrownPoints = 5;
constexpr int kCrownSegmentsPerPoint = 8;
constexpr float kCrownInnerRadius = 0.42f;
constexpr float kCrownValley = 0.5f;  // top edge between two points

// A point of a profile curve in the (radius, y) half plane, with its normal
// in that plane. Profiles run so that the normal is the direction of travel
// turned clockwise (bottom to top on the outside of a solid).
struct ProfilePoint {
    float r, y;
    float nr, ny;
};

std::uint16_t add_vertex(MeshData& mesh, Vec3 p, Vec3 n) {
    const Vec3 u = normalized(n);
    mesh.vertices.push_back({{p.x, p.y, p.z}, {u.x, u.y, u.z}});
    return static_cast<std::uint16_t>(mesh.vertices.size() - 1);
}

void add_triangle(MeshData& mesh, std::uint16_t a, std::uint16_t b, std::uint16_t c) {
    mesh.indices.push_back(a);
    mesh.indices.push_back(b);
    mesh.indices.push_back(c);
}

// Sweeps a profile once around the y axis. The seam column is duplicated so
// every ring is a plain strip; triangles that collapse onto the axis are left out.
void add_lathe(MeshData& mesh, const std::vector<ProfilePoint>& profile, int segments) {
    const auto base = static_cast<std::uint16_t>(mesh.vertices.size());
    const int columns = segments + 1;
    for (const ProfilePoint& p : profile) {
        for (int j = 0; j < columns; ++j) {
            const float theta = 2.0f * kPi * static_cast<float>(j % segments) / static_cast<float>(segments);
            const float c = std::cos(theta);
            const float s = std::sin(theta);
            add_vertex(mesh, {p.r * c, p.y, p.r * s}, {p.nr * c, p.ny, p.nr * s});
        }
    }
    const auto at = [&](std::size_t ring, int column) {
        return static_cast<std::uint16_t>(base + ring * static_cast<std::size_t>(columns) +
                                          static_cast<std::size_t>(column));
    };
    for (std::size_t i = 0; i + 1 < profile.size(); ++i) {
        const bool low_on_axis = profile[i].r == 0.0f;
        const bool high_on_axis = profile[i + 1].r == 0.0f;
        for (int j = 0; j < segments; ++j) {
            if (!low_on_axis) add_triangle(mesh, at(i, j), at(i + 1, j), at(i, j + 1));
            if (!high_on_axis) add_triangle(mesh, at(i, j + 1), at(i + 1, j), at(i + 1, j + 1));
        }
    }
}

// A flat disc of radius r at height y facing up (+y) or down.
void add_disc(MeshData& mesh, float r, float y, bool facing_up, int segments) {
    const Vec3 n{0.0f, facing_up ? 1.0f : -1.0f, 0.0f};
    const std::uint16_t centre = add_vertex(mesh, {0.0f, y, 0.0f}, n);
    const auto first = static_cast<std::uint16_t>(mesh.vertices.size());
    for (int j = 0; j < segments; ++j) {
        const float theta = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(segments);
        add_vertex(mesh, {r * std::cos(theta), y, r * std::sin(theta)}, n);
    }
    for (int j = 0; j < segments; ++j) {
        const auto a = static_cast<std::uint16_t>(first + j);
        const auto b = static_cast<std::uint16_t>(first + (j + 1) % segments);
        if (facing_up) {
            add_triangle(mesh, centre, b, a);
        } else {
            add_triangle(mesh, centre, a, b);
        }
    }
}

// A rectangle centred on `centre` spanning centre +- u +- v, facing cross(u, v).
void add_face(MeshData& mesh, Vec3 centre, Vec3 u, Vec3 v) {
    const Vec3 n = cross(u, v);
    const std::uint16_t a = add_vertex(mesh, centre - u - v, n);
    const std::uint16_t b = add_vertex(mesh, centre + u - v, n);
    const std::uint16_t c = add_vertex(mesh, centre + u + v, n);
    const std::uint16_t d = add_vertex(mesh, centre - u + v, n);
    add_triangle(mesh, a, b, c);
    add_triangle(mesh, a, c, d);
}

// Quarter or half circle of radius r around (0, centre_y), from angle phi0 to phi1.
void append_arc(std::vector<ProfilePoint>& profile, float r, float centre_r, float centre_y, float phi0, float phi1,
                int steps) {
    for (int k = 0; k <= steps; ++k) {
        const float phi = phi0 + (phi1 - phi0) * static_cast<float>(k) / static_cast<float>(steps);
        const float c = std::cos(phi);
        const float s = std::sin(phi);
        // Exactly zero on the axis so the lathe can drop the collapsed triangles.
        const float radius = std::fabs(centre_r + r * c) < 1e-6f ? 0.0f : centre_r + r * c;
        profile.push_back({radius, centre_y + r * s, c, s});
    }
}

MeshData make_box() {
    MeshData m;
    const float h = 0.5f;
    add_face(m, {h, 0, 0}, {0, h, 0}, {0, 0, h});
    add_face(m, {-h, 0, 0}, {0, 0, h}, {0, h, 0});
    add_face(m, {0, h, 0}, {0, 0, h}, {h, 0, 0});
    add_face(m, {0, -h, 0}, {h, 0, 0}, {0, 0, h});
    add_face(m, {0, 0, h}, {h, 0, 0}, {0, h, 0});
    add_face(m, {0, 0, -h}, {0, h, 0}, {h, 0, 0});
    return m;
}

// Segments of the curved primitives at each detail. Sphere rings stay even
// and torus segments a multiple of four, so every detail still reaches the
// primitive's full width on each axis.
constexpr int kSphereRingsAt[kMeshDetails] = {kSphereRings, 10, 8, 6};
constexpr int kCapsuleRingsAt[kMeshDetails] = {kCapsuleRingsPerCap, 5, 4, 3};
constexpr int kTorusAroundAt[kMeshDetails] = {kTorusAroundSegments, 24, 16, 12};
constexpr int kTorusTubeAt[kMeshDetails] = {kTorusTubeSegments, 12, 8, 8};
static_assert(kDetailAroundSegments[0] == kAroundSegments);

template <class T>
int at_detail(const T& table, int detail) {
    return table[static_cast<std::size_t>(detail)];
}

MeshData make_sphere(int detail) {
    MeshData m;
    std::vector<ProfilePoint> profile;
    append_arc(profile, 0.5f, 0.0f, 0.0f, -kPi / 2, kPi / 2, at_detail(kSphereRingsAt, detail));
    add_lathe(m, profile, at_detail(kDetailAroundSegments, detail));
    return m;
}

MeshData make_capsule(int detail) {
    MeshData m;
    std::vector<ProfilePoint> profile;
    const int rings = at_detail(kCapsuleRingsAt, detail);
    append_arc(profile, 0.5f, 0.0f, -0.5f, -kPi / 2, 0.0f, rings);
    append_arc(profile, 0.5f, 0.0f, 0.5f, 0.0f, kPi / 2, rings);
    add_lathe(m, profile, at_detail(kDetailAroundSegments, detail));
    return m;
}

MeshData make_cylinder() {
    MeshData m;
    add_lathe(m, {{0.5f, -1.0f, 1.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.0f}}, kAroundSegments);
    add_disc(m, 0.5f, 1.0f, true, kAroundSegments);
    add_disc(m, 0.5f, -1.0f, false, kAroundSegments);
    return m;
}

MeshData make_cone() {
    MeshData m;
    // The side rises 1 while closing in 0.5, so its normal is (1, 0.5) normalised.
    const float len = std::sqrt(1.0f + 0.25f);
    const float nr = 1.0f / len;
    const float ny = 0.5f / len;
    add_lathe(m, {{0.5f, 0.0f, nr, ny}, {0.0f, 1.0f, nr, ny}}, kAroundSegments);
    add_disc(m, 0.5f, 0.0f, false, kAroundSegments);
    return m;
}

MeshData make_plane() {
    MeshData m;
    add_face(m, {0, 0, 0}, {0, 0, 0.5f}, {0.5f, 0, 0});
    return m;
}

MeshData make_torus(int detail) {
    MeshData m;
    std::vector<ProfilePoint> profile;
    append_arc(profile, 0.15f, 0.5f, 0.0f, 0.0f, 2.0f * kPi, at_detail(kTorusTubeAt, detail));
    add_lathe(m, profile, at_detail(kTorusAroundAt, detail));
    return m;
}

// One flat-shaded triangle; its normal follows the winding.
void add_flat_triangle(MeshData& mesh, Vec3 a, Vec3 b, Vec3 c) {
    const Vec3 n = cross(b - a, c - a);
    add_triangle(mesh, add_vertex(mesh, a, n), add_vertex(mesh, b, n), add_vertex(mesh, c, n));
}

// Faceted like a cut gem: every face runs from a rim edge to the raised
// centre of its side, so the light picks out each arm on both faces.
MeshData make_star() {
    MeshData m;
    constexpr int rim_count = 2 * kStarPoints;
    Vec3 rim[rim_count];
    for (int i = 0; i < rim_count; ++i) {
        // Point 0 straight up, then on round towards +x.
        const float phi = kPi / 2 + kPi * static_cast<float>(i) / static_cast<float>(kStarPoints);
        const float r = i % 2 == 0 ? kStarOuterRadius : kStarInnerRadius;
        rim[i] = {-r * std::cos(phi), r * std::sin(phi), 0.0f};
    }
    const Vec3 front{0, 0, -0.5f};
    const Vec3 back{0, 0, 0.5f};
    for (int i = 0; i < rim_count; ++i) {
        const Vec3 a = rim[i];
        const Vec3 b = rim[(i + 1) % rim_count];
        add_flat_triangle(m, front, a, b);
        add_flat_triangle(m, back, b, a);
    }
    return m;
}

// The height of the crown's top edge at angle theta: straight lines from
// each point down to the valleys beside it.
float crown_top(int column) {
    const int k = column % kCrownSegmentsPerPoint;
    const float from_point = static_cast<float>(std::min(k, kCrownSegmentsPerPoint - k)) /
                             (0.5f * static_cast<float>(kCrownSegmentsPerPoint));
    return 1.0f - (1.0f - kCrownValley) * from_point;
}

// A band of outer radius 0.5 standing on y = 0 with five points reaching
// y = 1: outer wall, inner wall, the zigzag top and the bottom ring.
MeshData make_crown() {
    MeshData m;
    constexpr int segments = kCrownPoints * kCrownSegmentsPerPoint;
    constexpr float outer = 0.5f;
    const auto at = [](float r, int column, float y) {
        const float theta = 2.0f * kPi * static_cast<float>(column) / static_cast<float>(segments);
        return Vec3{r * std::cos(theta), y, r * std::sin(theta)};
    };
    const auto radial = [](int column) {
        const float theta = 2.0f * kPi * static_cast<float>(column) / static_cast<float>(segments);
        return Vec3{std::cos(theta), 0.0f, std::sin(theta)};
    };
    for (int j = 0; j < segments; ++j) {
        const int k = j + 1;
        const float top_j = crown_top(j);
        const float top_k = crown_top(k);
        // Walls: smooth round the band, so it reads as a ring and not a prism.
        const std::uint16_t o0 = add_vertex(m, at(outer, j, 0), radial(j));
        const std::uint16_t o1 = add_vertex(m, at(outer, k, 0), radial(k));
        const std::uint16_t o2 = add_vertex(m, at(outer, k, top_k), radial(k));
        const std::uint16_t o3 = add_vertex(m, at(outer, j, top_j), radial(j));
        add_triangle(m, o0, o3, o2);
        add_triangle(m, o0, o2, o1);
        const std::uint16_t i0 = add_vertex(m, at(kCrownInnerRadius, j, 0), -radial(j));
        const std::uint16_t i1 = add_vertex(m, at(kCrownInnerRadius, k, 0), -radial(k));
        const std::uint16_t i2 = add_vertex(m, at(kCrownInnerRadius, k, top_k), -radial(k));
        const std::uint16_t i3 = add_vertex(m, at(kCrownInnerRadius, j, top_j), -radial(j));
        add_triangle(m, i0, i2, i3);
        add_triangle(m, i0, i1, i2);
        // Top edge and bottom ring: flat.
        add_flat_triangle(m, at(outer, j, top_j), at(kCrownInnerRadius, j, top_j), at(kCrownInnerRadius, k, top_k));
        add_flat_triangle(m, at(outer, j, top_j), at(kCrownInnerRadius, k, top_k), at(outer, k, top_k));
        add_flat_triangle(m, at(outer, j, 0), at(outer, k, 0), at(kCrownInnerRadius, k, 0));
        add_flat_triangle(m, at(outer, j, 0), at(kCrownInnerRadius, k, 0), at(kCrownInnerRadius, j, 0));
    }
    return m;
}

}  // namespace

bool has_coarser_details(Primitive primitive) {
    return primitive == Primitive::sphere || primitive == Primitive::capsule || primitive == Primitive::torus;
}

int mesh_detail_for(Primitive primitive, float radius_px) {
    if (!has_coarser_details(primitive) || !(radius_px >= 0.0f)) return 0;
    // The coarsest detail whose outline strays from the true circle by at
    // most kOutlinePixels: a chord of n segments falls r (1 - cos(pi / n))
    // inside it.
    for (int detail = kMeshDetails - 1; detail > 0; --detail) {
        const float n = static_cast<float>(kDetailAroundSegments[static_cast<std::size_t>(detail)]);
        if (radius_px * (1.0f - std::cos(kPi / n)) <= kOutlinePixels) return detail;
    }
    return 0;
}

MeshData make_primitive_mesh(Primitive primitive, int detail) {
    detail = has_coarser_details(primitive) ? std::clamp(detail, 0, kMeshDetails - 1) : 0;
    switch (primitive) {
        case Primitive::box: return make_box();
        case Primitive::sphere: return make_sphere(detail);
        case Primitive::capsule: return make_capsule(detail);
        case Primitive::cylinder: return make_cylinder();
        case Primitive::cone: return make_cone();
        case Primitive::plane: return make_plane();
        case Primitive::torus: return make_torus(detail);
        case Primitive::star: return make_star();
        case Primitive::crown: return make_crown();
    }
    return make_box();
}

}  // namespace ga::gfx
