// The particles of a scene's emitters, kept by a scene gatherer from one
// gather to the next: one pool per emitter that is drawn, stepped by the
// scene time that passed since it was last drawn. The gatherer keeps one
// field for the world's emitters and one for the canvases'.
//
// An emitter that is not drawn in a gather (its object switched off, a new
// scene) loses its particles, and its pool's memory goes to the next new
// emitter. Each new pool takes the next seed of the field's own sequence,
// so a replay that draws the same frames gets the same particles.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render_gl/draw_list.hpp"
#include "engine/render_gl/particle_pool.hpp"
#include "platform/objects.hpp"

namespace ga {
class ParticleSpray;
}

namespace ga::gfx {

class ParticleField {
public:
    // Longest step a pool takes at once (a stall is not a burst of motion).
    static constexpr float kMaxStep = 0.1f;

    // Starts a gather at scene time `time` (seconds) in frame `frame`.
    void begin(double time, std::uint64_t frame);
    // Steps the emitter's pool, its particles leaving from `origin`, and
    // appends them to `out` as one batch.
    void add(const ParticleSpray& emitter, const Vec3& origin, DrawList& out);
    // The same, appending the particles to `out` (unbatched); how many.
    std::size_t step(const ParticleSpray& emitter, const Vec3& origin, std::vector<ParticleInstance>& out);
    // Ends the gather: pools of emitters not added since begin() are let go.
    void end();

    std::size_t pools() const;

private:
    struct Entry {
        ComponentHandle emitter;  // unset: a free pool
        ParticlePool pool;
        std::uint32_t bursts_seen = 0;
        double last_time = 0.0;
        bool seen = false;
    };
    Entry& entry_for(const ParticleSpray& emitter);

    std::vector<Entry> entries_;
    std::uint64_t pools_made_ = 0;
    double time_ = 0.0;
    std::uint64_t frame_ = 0;
};

}  // namespace ga::gfx
