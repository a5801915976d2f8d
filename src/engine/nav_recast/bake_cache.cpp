/*
 * Turns a bake's inputs into a byte string and keeps the finished tile under it. The map, the age
 * queue and the byte total must change together: a key in tiles_ stands exactly once in order_,
 * and bytes_ is the sum of the stored keys and tiles. Age counts from storing, so a lookup does
 * not renew an entry.
 */
#include "engine/nav_recast/bake_cache.hpp"

#include <algorithm>
#include <cstdint>
#include <type_traits>

namespace ga::nav {
namespace {

template <typename T>
void append(std::string& out, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    const auto* p = reinterpret_cast<const char*>(&value);
    out.append(p, sizeof value);
}

// A new field in BakeSettings must be added to key_of too: this fails to
// compile until it is (six floats and the partition).
static_assert(sizeof(BakeSettings) == 6 * sizeof(float) + sizeof(RegionPartition));
// Padding could hold differing bytes in equal vertices and make their keys differ.
static_assert(sizeof(ga::Vec3) == 3 * sizeof(float), "vertices are keyed as packed floats");

}  // namespace

std::string BakeCache::key_of(std::span<const AreaMesh> meshes, const BakeSettings& s) {
    std::string key;
    std::size_t size = 7 * sizeof(float);
    // Only an estimate to save reallocations; the string still grows if it falls short.
    for (const AreaMesh& m : meshes) size += 24 + m.vertices.size() * sizeof(ga::Vec3) + m.indices.size() * 4;
    key.reserve(size);
    append(key, s.cell_size);
    append(key, s.cell_height);
    append(key, s.agent_radius);
    append(key, s.agent_height);
    append(key, s.agent_max_climb);
    append(key, s.agent_max_slope_deg);
    append(key, static_cast<std::int32_t>(s.partition));
    append(key, static_cast<std::uint64_t>(meshes.size()));
    for (const AreaMesh& m : meshes) {
        append(key, static_cast<std::int32_t>(m.area));
        // The counts come before the data to mark where each array ends, so different meshes
        // cannot run together into the same bytes.
        append(key, static_cast<std::uint64_t>(m.vertices.size()));
        append(key, static_cast<std::uint64_t>(m.indices.size()));
        if (!m.vertices.empty())
            key.append(reinterpret_cast<const char*>(m.vertices.data()), m.vertices.size() * sizeof(ga::Vec3));
        if (!m.indices.empty())
            key.append(reinterpret_cast<const char*>(m.indices.data()), m.indices.size() * sizeof(std::uint32_t));
    }
    return key;
}

// The pointer holds until store() replaces or drops that entry; adding others does not move it.
const std::vector<unsigned char>* BakeCache::find(const std::string& key) const {
    const auto it = tiles_.find(key);
    return it == tiles_.end() ? nullptr : &it->second;
}

void BakeCache::store(std::string key, std::vector<unsigned char> tile) {
    if (const auto it = tiles_.find(key); it != tiles_.end()) {
        // Subtracted before the erase, which invalidates the iterator.
        bytes_ -= it->first.size() + it->second.size();
        tiles_.erase(it);
        order_.erase(std::find(order_.begin(), order_.end(), key));
    }
    bytes_ += key.size() + tile.size();
    // Copied into the queue first, as the next line moves the key away.
    order_.push_back(key);
    tiles_.emplace(std::move(key), std::move(tile));
    // A tile that alone exceeds kMaxBytes empties the cache and goes last itself, so find() can
    // miss straight after a store().
    while (!order_.empty() && (tiles_.size() > kMaxEntries || bytes_ > kMaxBytes)) {
        const auto oldest = tiles_.find(order_.front());
        bytes_ -= oldest->first.size() + oldest->second.size();
        tiles_.erase(oldest);
        order_.pop_front();
    }
}

}  // namespace ga::nav
