/*
 * Keeps a particle simulation alive per emitter across frames and turns it into instances for the
 * draw list. A gather calls begin(), then add() or step() for each emitter, then end().
 * entry_for() matches an emitter to its entry by handle, and the seen flags tell end() which
 * entries to free.
 */
#include "engine/render_gl/particle_field.hpp"

#include <algorithm>

#include "platform/rendering.hpp"

namespace ga::gfx {
namespace {

// Scrambles consecutive pool numbers into unrelated seeds; different inputs give different
// outputs.
std::uint64_t splitmix64(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

ParticleSettings settings_of(const ParticleSpray& e) {
    return {e.rate, e.burst, e.lifetime, e.speed, e.size, e.radius, e.color, e.gravity};
}

}  // namespace

void ParticleField::begin(double time, std::uint64_t frame) {
    time_ = time;
    frame_ = frame;
    for (Entry& e : entries_) e.seen = false;
}

ParticleField::Entry& ParticleField::entry_for(const ParticleSpray& emitter) {
    const ComponentHandle handle(const_cast<ParticleSpray*>(&emitter));
    Entry* free_entry = nullptr;
    for (Entry& e : entries_) {
        // A count that went back is another emitter in the same place.
        if (e.emitter == handle && emitter.bursts_requested() >= e.bursts_seen) return e;
        if (!e.emitter.is_set() && free_entry == nullptr) free_entry = &e;
    }
    if (free_entry == nullptr) free_entry = &entries_.emplace_back();
    Entry& e = *free_entry;
    e.emitter = handle;
    // The counter is raised first, so the first pool is seeded from 1.
    e.pool.reset(splitmix64(++pools_made_));
    // Bursts from before the emitter was drawn are not shown late; those of
    // this very frame are.
    e.bursts_seen = emitter.bursts_requested() - emitter.bursts_requested_in_frame(frame_);
    // A new entry therefore has a dt of 0 in its first step: it can show bursts, but steady
    // emission starts with the next gather.
    e.last_time = time_;
    return e;
}

std::size_t ParticleField::step(const ParticleSpray& emitter, const Vec3& origin, std::vector<ParticleInstance>& out) {
    Entry& e = entry_for(emitter);
    e.seen = true;
    // A gap of 2.5 s steps the pool by 0.1 s and the rest is dropped; time running backwards steps
    // it by 0.
    const auto dt = static_cast<float>(std::clamp(time_ - e.last_time, 0.0, static_cast<double>(kMaxStep)));
    e.last_time = time_;
    // With 5 bursts requested in total, 2 of them this frame, a new entry starts at 3 seen and
    // emits 2 here. entry_for() keeps this unsigned difference from wrapping for a matched entry.
    const std::uint32_t bursts = emitter.bursts_requested() - e.bursts_seen;
    e.bursts_seen = emitter.bursts_requested();
    e.pool.step(settings_of(emitter), origin, bursts, dt);
    const std::size_t before = out.size();
    e.pool.append_instances(out);
    return out.size() - before;
}

void ParticleField::add(const ParticleSpray& emitter, const Vec3& origin, DrawList& out) {
    const auto first = static_cast<std::uint32_t>(out.particles.size());
    const std::size_t count = step(emitter, origin, out.particles);
    if (count == 0) return;
    out.particle_batches.push_back({first, static_cast<std::uint32_t>(count)});
}

void ParticleField::end() {
    for (Entry& e : entries_) {
        if (e.seen || !e.emitter.is_set()) continue;
        e.emitter.reset();
        e.pool.reset(0);
    }
}

std::size_t ParticleField::pools() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.emitter.is_set(); }));
}

}  // namespace ga::gfx
