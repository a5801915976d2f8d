// Writes what the game bakes for each of its arenas (the triangles its
// colliders give the navigation and the surface's settings), as the match
// scene bakes them, into one file that walkable_grid reads: the web build's
// navigation is then checked on the real arenas against the native bake.
//
//   ga_nav_arena_capture FILE
#include <cstdio>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/nav_recast/recast_nav_backend.hpp"
#include "game/progress/catalogue.hpp"
#include "game/progress/pref_keys.hpp"
#include "nav_bake_file.hpp"
#include "support/match_world.hpp"

namespace ga {
namespace {

// Loads each catalogue arena in a fresh match world whose navigation backend is a recorder, then
// writes one bake per arena to the file named on the command line. The recorder copies what it is
// asked to bake and passes every call on to the native backend, so the match loads on a working
// mesh. The factory takes no arguments, so the recorder reaches its list through this pointer,
// which main must set before any engine bakes.
std::vector<nav::CapturedBake>* g_captured = nullptr;

// The native backend, keeping a copy of every bake it is asked for.
class RecordingNav final : public NavBackend {
public:
    // The copy is taken before the call is passed on, so a bake that fails is recorded too. The
    // meshes arrive as a span that owns nothing, hence the copy into a vector.
    bool bake(std::span<const NavGeometry> meshes, const NavBakeSettings& s, std::string& error) override {
        nav::CapturedBake c;
        c.settings = s;
        c.meshes.assign(meshes.begin(), meshes.end());
        g_captured->push_back(std::move(c));
        return inner_->bake(meshes, s, error);
    }
    bool has_mesh() const override { return inner_->has_mesh(); }
    std::optional<Vec3> nearest_point(const Vec3& p, float d, std::uint32_t mask) const override {
        return inner_->nearest_point(p, d, mask);
    }
    AgentId add_agent(const Vec3& p, const NavAgentParams& params) override { return inner_->add_agent(p, params); }
    void remove_agent(AgentId id) override { inner_->remove_agent(id); }
    void set_params(AgentId id, const NavAgentParams& params) override { inner_->set_params(id, params); }
    bool set_destination(AgentId id, const Vec3& t) override { return inner_->set_destination(id, t); }
    bool path_pending(AgentId id) const override { return inner_->path_pending(id); }
    void warp(AgentId id, const Vec3& p) override { inner_->warp(id, p); }
    void hold(AgentId id, const Vec3& p) override { inner_->hold(id, p); }
    Vec3 position(AgentId id) const override { return inner_->position(id); }
    Vec3 velocity(AgentId id) const override { return inner_->velocity(id); }
    AgentState state(AgentId id) const override { return inner_->state(id); }
    void update(float dt) override { inner_->update(dt); }

private:
    std::unique_ptr<NavBackend> inner_ = make_recast_nav_backend();
};

std::unique_ptr<NavBackend> make_recording_nav() { return std::make_unique<RecordingNav>(); }

}  // namespace
}  // namespace ga

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ga_nav_arena_capture FILE\n");
        return 2;
    }
    // Declared outside the loop so that it outlives every world whose backend writes to it.
    std::vector<ga::nav::CapturedBake> captured;
    ga::g_captured = &captured;
    std::vector<ga::nav::CapturedBake> arenas;
    for (std::size_t arena = 0; arena < ga::kCatalogueSize; ++arena) {
        ga::test::MatchWorld world;
        ga::EngineConfig c;
        c.prefs = &world.prefs;
        c.log = &world.log;
        c.registry = &world.registry;
        c.assets = &world.assets;
        c.seed = 1;
        c.backends = ga::test::MatchWorld::default_backends();
        // Replaces the default backend before the engine is built from this configuration.
        c.backends.make_nav = &ga::make_recording_nav;
        world.engine = std::make_unique<ga::Engine>(c);
        world.prefs.set_int(ga::keys::kArenaSelected, static_cast<std::int32_t>(arena));
        // Drops the previous arena's bakes and any made before the match loads, so that what
        // follows belongs to this arena alone.
        captured.clear();
        world.load_match();
        // Stops before anything is written, so an arena without a bake leaves no partial set
        // behind; back() below also needs a non-empty list.
        if (captured.empty()) {
            std::fprintf(stderr, "ga_nav_arena_capture: arena %zu baked nothing\n", arena);
            return 1;
        }
        // If loading baked more than once, the last bake stands for the arena.
        arenas.push_back(captured.back());
        arenas.back().name = "arena " + std::to_string(arena);
    }
    std::string error;
    if (!ga::nav::write_bakes(argv[1], arenas, error)) {
        std::fprintf(stderr, "ga_nav_arena_capture: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
