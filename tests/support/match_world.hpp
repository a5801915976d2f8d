// The real game for tests: every component type, the real assets, the real
// navigation and collision backends, an in-memory store and a kept log.
#pragma once

#include <string>

#include "app/game_components.hpp"
#include "app/game_instance.hpp"
#include "engine/core/scene_impl.hpp"
#include "engine/nav_recast/recast_nav_backend.hpp"
#include "engine/physics_bullet/bullet_collision_backend.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/progress/first_run.hpp"
#include "support/test_world.hpp"

namespace ga::test {

class MatchWorld {
public:
    // `audio` null: the engine's own silent device; `clips` null: no clip sounds.
    // `ads` null: a service that never has an ad.
    explicit MatchWorld(std::uint64_t seed = 1, audio::Device* audio = nullptr, const audio::ClipStore* clips = nullptr,
                        std::shared_ptr<AdBackend> ads = {}) {
        register_all_components(registry);
        EngineConfig c;
        c.prefs = &prefs;
        c.log = &log;
        c.registry = &registry;
        c.assets = &shared_assets();
        c.seed = seed;
        c.audio = audio;
        c.clips = clips;
        c.ads = std::move(ads);
        c.backends = default_backends();
        engine = std::make_unique<Engine>(c);
        FirstRunArrays arrays;
        run_first_run(prefs, arrays);
    }
    static BackendFactory default_backends();
    // The game's assets, read once for the whole test program (they are
    // never written after loading).
    static const AssetLibrary& shared_assets();

    // Loads the match and runs the frame that switches to it.
    SceneImpl& load_match() {
        engine->load("10 Play");
        engine->run_frame(1.0f / 60.0f);
        return *engine->scene();
    }
    InstantiatePlayer& director() { return *engine->scene()->find_component<InstantiatePlayer>(); }
    Object& slot(std::size_t s) { return *director().otherPlayers[s]; }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->run_frame(dt);
    }

    ComponentRegistry registry;
    const AssetLibrary& assets = shared_assets();
    MapPrefs prefs;
    KeptLog log;
    std::unique_ptr<Engine> engine;
};

}  // namespace ga::test
