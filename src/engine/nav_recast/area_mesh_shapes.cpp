/*
 * Builds indexed triangle meshes whose winding makes faces point up (the floor) or outward (the
 * solids), given ascending floor coordinates and positive sizes. The solids share corners between
 * faces, so neighbouring triangles meet without gaps.
 */
#include "engine/nav_recast/area_mesh_shapes.hpp"

#include <algorithm>
#include <cmath>

namespace ga::nav {

AreaMesh make_floor(float x0, float z0, float x1, float z1, float y, int area) {
    AreaMesh mesh;
    mesh.vertices = {{x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}};
    mesh.indices = {0, 1, 2, 0, 2, 3};
    mesh.area = area;
    return mesh;
}

AreaMesh make_box(ga::Vec3 c, ga::Vec3 h, int area) {
    AreaMesh mesh;
    // Bit 0 of the index picks the x side, bit 1 the y side and bit 2 the z side: corner 5 (binary
    // 101) is at +x, -y, +z.
    for (int i = 0; i < 8; ++i) {
        mesh.vertices.push_back(
            {c.x + ((i & 1) ? h.x : -h.x), c.y + ((i & 2) ? h.y : -h.y), c.z + ((i & 4) ? h.z : -h.z)});
    }
    // Two triangles per face, faces given by their corner bit patterns.
    const std::uint32_t faces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    for (const auto& f : faces) {
        mesh.indices.insert(mesh.indices.end(), {f[0], f[1], f[2], f[0], f[2], f[3]});
    }
    mesh.area = area;
    return mesh;
}

AreaMesh make_cylinder(ga::Vec3 base, float radius, float height, int segments, int area) {
    AreaMesh mesh;
    // Fewer than three sides would enclose no volume.
    const int n = std::max(segments, 3);
    const std::uint32_t count = static_cast<std::uint32_t>(n);
    for (int i = 0; i < n; ++i) {
        const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        const float x = base.x + radius * std::cos(angle);
        const float z = base.z + radius * std::sin(angle);
        mesh.vertices.push_back({x, base.y, z});
        mesh.vertices.push_back({x, base.y + height, z});
    }
    // The loop above alternates bottom and top points, so 12 sides fill indices 0 to 23 and the
    // centres are 24 and 25.
    const std::uint32_t bottom_centre = 2 * count;
    const std::uint32_t top_centre = bottom_centre + 1;
    mesh.vertices.push_back(base);
    mesh.vertices.push_back({base.x, base.y + height, base.z});
    for (std::uint32_t i = 0; i < count; ++i) {
        // Wraps the last side back to the first point, closing the ring without a duplicate
        // vertex.
        const std::uint32_t j = (i + 1) % count;
        const std::uint32_t b0 = 2 * i, t0 = 2 * i + 1, b1 = 2 * j, t1 = 2 * j + 1;
        mesh.indices.insert(mesh.indices.end(), {b0, t0, t1, b0, t1, b1});
        // The two caps run round the ring in opposite directions, so that the top faces up and the
        // bottom down.
        mesh.indices.insert(mesh.indices.end(), {top_centre, t1, t0});
        mesh.indices.insert(mesh.indices.end(), {bottom_centre, b0, b1});
    }
    mesh.area = area;
    return mesh;
}

}  // namespace ga::nav
