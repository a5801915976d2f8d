// The bake cache: finished bakes, reused. Recast is deterministic: the same meshes
// and settings always give the same navmesh tile, byte for byte, so a world
// that bakes an arena it (or another world sharing the cache) baked before
// can load the cached tile instead of running Recast again (milliseconds
// saved on every match in an arena already played).
//
// A cache holds whole inputs as keys (compared byte for byte, never by hash
// alone) and the untouched tile data Detour made from them. It holds at most
// kMaxEntries bakes and kMaxBytes of keys and tiles together, dropping the
// oldest first. Not thread-safe; share one only between worlds used from one
// thread (the engine's scenes).
#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/nav_recast/nav_types.hpp"

namespace ga::nav {

class BakeCache {
public:
    static constexpr std::size_t kMaxEntries = 32;
    static constexpr std::size_t kMaxBytes = std::size_t{16} << 20;

    // Everything a bake depends on, as bytes.
    static std::string key_of(std::span<const AreaMesh> meshes, const BakeSettings& settings);

    // The tile cached for `key`, or null.
    const std::vector<unsigned char>* find(const std::string& key) const;
    // Stores `tile` for `key` (replacing an older copy), then drops the oldest
    // bakes until the limits hold again.
    void store(std::string key, std::vector<unsigned char> tile);

    std::size_t size() const { return tiles_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    std::unordered_map<std::string, std::vector<unsigned char>> tiles_;
    std::deque<std::string> order_;  // keys, oldest first
    std::size_t bytes_ = 0;
};

}  // namespace ga::nav
