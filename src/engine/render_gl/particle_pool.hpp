// The particles of one emitter, simulated on the CPU in world space.
//
// Every step first moves the living particles on by dt (gravity, then
// position) and lets those past their lifetime go, then emits: a burst
// all at once, steady emission spread over the step as if each particle
// had left at its own moment within it. Each leaves from `radius` out from
// the origin in a direction uniform over the sphere, heading the same way;
// speed is uniform in [speed / 2, speed] and each lifetime in [0.75, 1] x
// lifetime. Over its life a particle shrinks linearly to 40 % of its size;
// it keeps its colour for the first half, then fades out linearly.
//
// Limits: at most kMaxParticles live at once; what would go beyond is not
// emitted. The pool draws from its own generator, seeded at construction,
// so the same seed and steps give the same particles.
//
// Cost: no allocation once the pool has held as many particles as it
// will; the particle array only grows.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/render_gl/draw_list.hpp"
#include "platform/maths.hpp"

namespace ga::gfx {

struct ParticleSettings {
    float rate = 0.0f;       // particles a second
    std::int32_t burst = 0;  // particles per burst
    float lifetime = 0.6f;   // seconds
    float speed = 2.0f;      // units a second
    float size = 0.1f;       // units across
    float radius = 0.0f;     // units from the origin where particles start
    Color color;
    float gravity = 0.0f;  // units a second squared, along -y
};

class ParticlePool {
public:
    static constexpr std::size_t kMaxParticles = 1024;

    explicit ParticlePool(std::uint64_t seed = 0) : random_(seed) {}
    // Empties the pool and restarts its generator (keeping its memory).
    void reset(std::uint64_t seed);

    // Advances dt seconds (negative counts as 0), then emits `bursts`
    // bursts and dt seconds of steady emission from `origin`.
    void step(const ParticleSettings& settings, const Vec3& origin, std::uint32_t bursts, float dt);

    // Appends one instance per living particle.
    void append_instances(std::vector<ParticleInstance>& out) const;
    std::size_t live() const { return particles_.size(); }

private:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age;
        float life;
        float inverse_life;
        float size;
        Color color;
    };

    void emit(const ParticleSettings& settings, const Vec3& origin, float age);
    Vec3 direction();

    Random random_;
    std::vector<Particle> particles_;
    // Fraction of a particle of steady emission carried into the next step.
    float owed_ = 0.0f;
};

}  // namespace ga::gfx
