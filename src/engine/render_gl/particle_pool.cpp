/*
 * Simulates one emitter's particles and writes them out as instances. step() ages, removes and
 * moves the living ones, then calls emit() for bursts and steady emission, and append_instances()
 * derives size and fade from age. Results repeat only if the random draws keep their order:
 * height, angle, speed, then lifetime.
 */
#include "engine/render_gl/particle_pool.hpp"

#include <algorithm>
#include <cmath>

namespace ga::gfx {
namespace {
constexpr float kTwoPi = 6.28318530717958647692f;
constexpr float kShortestLifeFactor = 0.75f;
constexpr float kSlowestSpeedFactor = 0.5f;
// Still a visible dot when it fades, so a burst does not dwindle to specks.
constexpr float kSmallestSizeFactor = 0.4f;
}  // namespace

void ParticlePool::reset(std::uint64_t seed) {
    random_.reseed(seed);
    particles_.clear();
    owed_ = 0.0f;
}

Vec3 ParticlePool::direction() {
    // Uniform on the sphere: uniform height, uniform angle round the axis.
    const float y = random_.range(-1.0f, 1.0f);
    // A unit sphere's area between two heights depends only on their difference, so a uniform
    // height does not crowd the poles.
    const float phi = random_.range(0.0f, kTwoPi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - y * y));
    return {r * std::cos(phi), y, r * std::sin(phi)};
}

void ParticlePool::emit(const ParticleSettings& settings, const Vec3& origin, float age) {
    if (particles_.size() >= kMaxParticles) return;
    Particle p;
    const Vec3 heading = direction();
    p.velocity = heading * (settings.speed * random_.range(kSlowestSpeedFactor, 1.0f));
    p.life = settings.lifetime * random_.range(kShortestLifeFactor, 1.0f);
    p.size = settings.size;
    p.color = settings.color;
    p.age = age;
    // Already on its way for `age` seconds.
    p.velocity.y -= settings.gravity * age;
    // Uses the velocity after gravity, in the same order as step(), so a particle born with an age
    // matches one moved by a single step of that length.
    p.position = origin + heading * settings.radius + p.velocity * age;
    p.inverse_life = 1.0f / p.life;
    // In a long step a particle can outlive its life before it is ever drawn.
    if (p.age < p.life) particles_.push_back(p);
}

void ParticlePool::step(const ParticleSettings& settings, const Vec3& origin, std::uint32_t bursts, float dt) {
    dt = std::max(dt, 0.0f);
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.age += dt;
        if (p.age >= p.life) {
            // The last particle fills the gap and i stays put, so the moved one is still stepped.
            // Order in the array is not kept.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        p.velocity.y -= settings.gravity * dt;
        p.position = p.position + p.velocity * dt;
        ++i;
    }
    // Living particles have moved on by now; stopping here also keeps emit() from dividing by a
    // zero life.
    if (settings.lifetime <= 0.0f) return;

    const auto per_burst = static_cast<std::uint32_t>(std::max(settings.burst, 0));
    for (std::uint32_t b = 0; b < bursts; ++b)
        for (std::uint32_t k = 0; k < per_burst; ++k) emit(settings, origin, 0.0f);

    if (settings.rate > 0.0f && dt > 0.0f) {
        // Particle j leaves when the running count owed_ + rate * t reaches j.
        const float before = owed_;
        // With rate 10, dt 0.25 and 0.8 owed, the total is 3.3: three particles leave and 0.3 is
        // carried over. The first left at (1 - 0.8) / 10 = 0.02 s, so it starts with age 0.23.
        const float total = before + settings.rate * dt;
        const float whole = std::floor(total);
        owed_ = total - whole;
        // More than a full pool in one step would only be cut off.
        const auto n = static_cast<std::size_t>(std::min(whole, static_cast<float>(kMaxParticles)));
        for (std::size_t j = 1; j <= n; ++j) {
            const float left_at = (static_cast<float>(j) - before) / settings.rate;
            emit(settings, origin, std::max(dt - left_at, 0.0f));
        }
    } else {
        owed_ = 0.0f;
    }
}

void ParticlePool::append_instances(std::vector<ParticleInstance>& out) const {
    out.reserve(out.size() + particles_.size());
    for (const Particle& p : particles_) {
        const float left = 1.0f - p.age * p.inverse_life;
        ParticleInstance inst;
        // With half its life left a particle is still at full alpha and 0.7 of its size; with a
        // quarter left, alpha is halved.
        const float fade = std::min(1.0f, 2.0f * left);
        inst.position[0] = p.position.x;
        inst.position[1] = p.position.y;
        inst.position[2] = p.position.z;
        inst.size = p.size * (kSmallestSizeFactor + (1.0f - kSmallestSizeFactor) * left);
        inst.color[0] = p.color.r;
        inst.color[1] = p.color.g;
        inst.color[2] = p.color.b;
        inst.color[3] = p.color.a * fade;
        out.push_back(inst);
    }
}

}  // namespace ga::gfx
