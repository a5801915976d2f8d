// Cost of one physics step of trigger detection in a full match: six
// characters (body capsule, head sphere, grab trigger) running around an
// arena of 30 static boxes. A step is what the game does every fixed
// update: set_pose on all 18 character colliders, then detect_entries.
#include "engine/physics_bullet/collision_world.hpp"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace ga;
using namespace ga::physics;

constexpr int kCharacters = 6;
constexpr int kSteps = 600;  // 10 s at 60 Hz, then the run repeats
constexpr float kStepSeconds = 1.0f / 60.0f;
constexpr float kArenaHalf = 10.0f;  // 20 m by 20 m floor

Shape box_shape(Vec3 size, Vec3 center = {}) {
    Shape s;
    s.kind = ShapeKind::box;
    s.size = size;
    s.center = center;
    return s;
}

Shape round_shape(ShapeKind kind, float radius, float height, Vec3 center) {
    Shape s;
    s.kind = kind;
    s.radius = radius;
    s.height = height;
    s.center = center;
    return s;
}

Pose pose_at(Vec3 position, float yaw_radians = 0.0f) {
    Pose p;
    p.position = position;
    p.rotation = axis_angle(kWorldUp, yaw_radians);
    return p;
}

struct Character {
    std::array<BodyId, 3> colliders{};  // body, head, grab trigger
};

// Grab triggers as spheres (the cheap case: every pair has a closed-form
// or near-trivial test) or as boxes (box against capsule goes through GJK).
enum class TriggerShape { sphere, box, mixed };

struct Arena {
    CollisionWorld world;
    std::vector<Character> characters;
    std::vector<std::array<Pose, kCharacters>> steps;  // precomputed run
    TriggerShape trigger_shape;

    explicit Arena(TriggerShape triggers) : trigger_shape(triggers) {
        add_static_boxes();
        for (int c = 0; c < kCharacters; ++c) add_character(c);
        plan_run();
    }

    void add_static_boxes() {
        world.add(box_shape({2 * kArenaHalf, 1, 2 * kArenaHalf}), pose_at({0, -0.5f, 0}), false, true);
        for (int side = 0; side < 4; ++side) {
            const float yaw = static_cast<float>(side) * std::numbers::pi_v<float> * 0.5f;
            const Vec3 out = rotate(axis_angle(kWorldUp, yaw), Vec3{0, 0, kArenaHalf + 0.25f});
            world.add(box_shape({2 * kArenaHalf + 1, 3, 0.5f}), pose_at(out + Vec3{0, 1.5f, 0}, yaw), false, true);
        }
        // 25 crates and pillars on a 5 by 5 grid, some turned.
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j) {
                const Vec3 where{-7.0f + 3.5f * static_cast<float>(i), 0, -7.0f + 3.5f * static_cast<float>(j)};
                const bool pillar = (i + j) % 2 == 0;
                const Vec3 size = pillar ? Vec3{0.6f, 3, 0.6f} : Vec3{1.2f, 1, 1.2f};
                world.add(box_shape(size),
                          pose_at(where + Vec3{0, size.y * 0.5f, 0}, 0.3f * static_cast<float>(i * 5 + j)), false,
                          true);
            }
        }
    }

    void add_character(int index) {
        const Pose start = pose_at({0, 0, 0});
        Character c;
        c.colliders[0] = world.add(round_shape(ShapeKind::capsule, 0.3f, 1.0f, {0, 0.8f, 0}), start, false, false);
        c.colliders[1] = world.add(round_shape(ShapeKind::sphere, 0.25f, 0, {0, 1.55f, 0}), start, false, false);
        const bool sphere =
            trigger_shape == TriggerShape::sphere || (trigger_shape == TriggerShape::mixed && index % 2 == 0);
        const Shape trigger = sphere ? round_shape(ShapeKind::sphere, 0.5f, 0, {0, 0.9f, 0.55f})
                                     : box_shape({0.8f, 0.6f, 0.6f}, {0, 0.9f, 0.5f});
        c.colliders[2] = world.add(trigger, start, true, false);
        characters.push_back(c);
    }

    // Each character runs a loop of its own through the obstacles at about
    // 4 m/s, so triggers keep meeting crates, pillars and other characters.
    void plan_run() {
        steps.resize(kSteps);
        for (int s = 0; s < kSteps; ++s) {
            const float t = static_cast<float>(s) * kStepSeconds;
            for (int c = 0; c < kCharacters; ++c) {
                const float fc = static_cast<float>(c);
                const float radius = 2.5f + 1.1f * fc;
                const float speed = 4.0f / radius;  // rad/s for ~4 m/s
                const float phase = fc * 1.3f;
                const float angle = phase + (c % 2 == 0 ? speed : -speed) * t;
                const Vec3 centre{c % 3 == 0 ? -1.5f : 1.0f, 0, c % 2 == 0 ? 1.0f : -1.0f};
                const Vec3 where = centre + Vec3{radius * std::cos(angle), 0, radius * std::sin(angle)};
                const Vec3 heading{-std::sin(angle), 0, std::cos(angle)};
                steps[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)] =
                    pose_at(where, std::atan2(heading.x, heading.z) + (c % 2 == 0 ? 0.0f : std::numbers::pi_v<float>));
            }
        }
    }

    void step(int s, std::vector<TriggerEntry>& entered) {
        const auto& poses = steps[static_cast<std::size_t>(s)];
        for (std::size_t c = 0; c < characters.size(); ++c) {
            for (const BodyId id : characters[c].colliders) world.set_pose(id, poses[c]);
        }
        world.detect_entries(entered);
    }
};

void BM_ArenaStep(benchmark::State& state, TriggerShape triggers) {
    Arena arena(triggers);
    std::vector<TriggerEntry> entered;
    entered.reserve(64);
    for (int s = 0; s < kSteps; ++s) {  // warm up pools and pair caches
        arena.step(s, entered);
        entered.clear();
    }
    int s = 0;
    std::size_t entries = 0;
    std::size_t overlaps = 0;
    for (auto _ : state) {
        arena.step(s, entered);
        entries += entered.size();
        overlaps += arena.world.overlap_count();
        entered.clear();
        s = (s + 1) % kSteps;
    }
    const auto passes = static_cast<double>(state.iterations());
    state.counters["entries/pass"] = static_cast<double>(entries) / passes;
    state.counters["overlaps/pass"] = static_cast<double>(overlaps) / passes;
}
BENCHMARK_CAPTURE(BM_ArenaStep, sphere_triggers, TriggerShape::sphere);
BENCHMARK_CAPTURE(BM_ArenaStep, box_triggers, TriggerShape::box);
BENCHMARK_CAPTURE(BM_ArenaStep, mixed_triggers, TriggerShape::mixed);

// The same arena with nobody moving: what a pass costs on its own.
void BM_ArenaStepStandingStill(benchmark::State& state, TriggerShape triggers) {
    Arena arena(triggers);
    std::vector<TriggerEntry> entered;
    for (auto _ : state) {
        arena.step(0, entered);
        entered.clear();
    }
}
BENCHMARK_CAPTURE(BM_ArenaStepStandingStill, sphere_triggers, TriggerShape::sphere);
BENCHMARK_CAPTURE(BM_ArenaStepStandingStill, box_triggers, TriggerShape::box);

}  // namespace
