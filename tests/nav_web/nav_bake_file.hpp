// A file of captured bakes: for each, a name, the bake settings and the
// meshes, exactly as the engine handed them to its navigation backend.
// Written by ga_nav_arena_capture, read by walkable_grid (native and web).
// Plain little-endian binary; both sides are this source.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/backends.hpp"

namespace ga::nav {

// Saves captured bakes to a binary file and reads them back. The file starts with the number of
// bakes; each then has its name, six settings and meshes, with every variable-length part preceded
// by its size. No tags mark the fields, so writer and reader must keep the same order and widths,
// and a change to one needs the same change in the other. Both carry a single ok flag that stops
// further file access after the first failure.
struct CapturedBake {
    std::string name;
    NavBakeSettings settings;
    std::vector<NavGeometry> meshes;
};

namespace bake_file_detail {

using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// Writes the raw bytes of T, so T must be trivially copyable and as wide on the reading side. A
// count of zero writes nothing and succeeds, which covers empty names and meshes.
template <typename T>
bool put(std::FILE* f, const T* data, std::size_t count) {
    return std::fwrite(data, sizeof(T), count, f) == count;
}
template <typename T>
bool get(std::FILE* f, T* data, std::size_t count) {
    return std::fread(data, sizeof(T), count, f) == count;
}

}  // namespace bake_file_detail

// Opening with "wb" empties an existing file at once, so a write that fails later does not leave
// the old contents in place.
inline bool write_bakes(const std::string& path, const std::vector<CapturedBake>& bakes, std::string& error) {
    using namespace bake_file_detail;
    File f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    bool ok = true;
    const std::uint32_t count = static_cast<std::uint32_t>(bakes.size());
    ok = ok && put(f.get(), &count, 1);
    for (const CapturedBake& b : bakes) {
        const std::uint32_t name_size = static_cast<std::uint32_t>(b.name.size());
        // The reader assigns these by position, so their order here must match the field order of
        // NavBakeSettings.
        const float s[6] = {b.settings.cell_size,    b.settings.cell_height,     b.settings.agent_radius,
                            b.settings.agent_height, b.settings.agent_max_climb, b.settings.agent_max_slope_deg};
        const std::uint32_t meshes = static_cast<std::uint32_t>(b.meshes.size());
        ok = ok && put(f.get(), &name_size, 1) && put(f.get(), b.name.data(), b.name.size()) && put(f.get(), s, 6) &&
             put(f.get(), &meshes, 1);
        for (const NavGeometry& g : b.meshes) {
            // Copied to a fixed 32-bit integer, the width the reader expects.
            const std::int32_t area = g.area;
            const std::uint32_t sizes[2] = {static_cast<std::uint32_t>(g.vertices.size()),
                                            static_cast<std::uint32_t>(g.indices.size())};
            ok = ok && put(f.get(), &area, 1) && put(f.get(), sizes, 2);
            // Vertices go out as three floats each, so the file does not depend on the layout of
            // Vec3.
            for (const Vec3& v : g.vertices) {
                const float xyz[3] = {v.x, v.y, v.z};
                ok = ok && put(f.get(), xyz, 3);
            }
            ok = ok && put(f.get(), g.indices.data(), g.indices.size());
        }
    }
    if (!ok) error = "cannot write " + path;
    return ok;
}

// Appends to bakes without clearing it. After a failure it may hold the bakes read so far and a
// partly filled one, so use the list only when this returns true.
inline bool read_bakes(const std::string& path, std::vector<CapturedBake>& bakes, std::string& error) {
    using namespace bake_file_detail;
    File f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) {
        error = "cannot read " + path;
        return false;
    }
    // Sizes are bounded so that a damaged file fails instead of allocating without end.
    constexpr std::uint32_t kMost = 1u << 24;
    std::uint32_t count = 0;
    bool ok = get(f.get(), &count, 1) && count < kMost;
    for (std::uint32_t i = 0; ok && i < count; ++i) {
        CapturedBake b;
        std::uint32_t name_size = 0, meshes = 0;
        float s[6];
        // Checked before the resize below; the longest name accepted is 255 bytes.
        ok = get(f.get(), &name_size, 1) && name_size < 256;
        if (ok) b.name.resize(name_size);
        ok = ok && get(f.get(), b.name.data(), name_size) && get(f.get(), s, 6) && get(f.get(), &meshes, 1) &&
             meshes < kMost;
        b.settings = {s[0], s[1], s[2], s[3], s[4], s[5]};
        for (std::uint32_t m = 0; ok && m < meshes; ++m) {
            NavGeometry g;
            std::int32_t area = 0;
            std::uint32_t sizes[2] = {};
            // Both sizes must be below 16,777,216 (1 shifted left by 24) before either vector is
            // resized.
            ok = get(f.get(), &area, 1) && get(f.get(), sizes, 2) && sizes[0] < kMost && sizes[1] < kMost;
            if (!ok) break;
            g.area = area;
            g.vertices.resize(sizes[0]);
            g.indices.resize(sizes[1]);
            for (Vec3& v : g.vertices) {
                float xyz[3];
                ok = ok && get(f.get(), xyz, 3);
                v = {xyz[0], xyz[1], xyz[2]};
            }
            ok = ok && get(f.get(), g.indices.data(), g.indices.size());
            b.meshes.push_back(std::move(g));
        }
        bakes.push_back(std::move(b));
    }
    // A size out of bounds and an early end of file give the same message.
    if (!ok) error = path + " is not a file of captured bakes (or is cut short)";
    return ok;
}

}  // namespace ga::nav
