/*
 * Runs an Engine on the fixture's own registry, assets, preferences and log, so tests can feed it
 * scenes as JSON text. A scene goes in through add_scene, load makes it active and runs one frame,
 * and find then searches that active scene, so the calls come in this order. solid_sprite
 * separately builds plain test images.
 */
#include "scene_fixture.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/scene_impl.hpp"
#include "platform/scenes.hpp"

namespace ga::test {

SceneFixture::SceneFixture() {
    register_engine_components(registry);
    registry.add<ChoiceRecorder>();
    EngineConfig c;
    c.prefs = &prefs;
    c.log = &log;
    c.registry = &registry;
    c.assets = &assets;
    c.seed = 1;
    engine = std::make_unique<Engine>(c);
}

// The engine was given pointers to the other members, so it is destroyed before them.
SceneFixture::~SceneFixture() { engine.reset(); }

bool SceneFixture::add_scene(const std::string& json_text) {
    std::string error;
    const bool ok = assets.add_scene_json("fixture.json", nlohmann::json::parse(json_text), error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

Scene& SceneFixture::load(const std::string& name) {
    engine->load(name);
    engine->run_frame(1.0f / 60.0f);
    Scene* s = engine->active_scene();
    if (s == nullptr || s->name() != name) {
        ADD_FAILURE() << "scene " << name << " did not load";
        // A reference must be returned and there is no scene to refer to, so the whole run ends.
        std::abort();
    }
    return *s;
}

Object& SceneFixture::find(std::string_view path) {
    Object* o = engine->active_scene()->find(path);
    if (o == nullptr) {
        ADD_FAILURE() << "no object " << path;
        std::abort();
    }
    return *o;
}

Sprite solid_sprite(std::string name, int w, int h, Color body, Color bottom_row) {
    Sprite s;
    s.name = std::move(name);
    s.width = w;
    s.height = h;
    s.rgba.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        const Color& c = y == 0 ? bottom_row : body;
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p =
                &s.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
            // Adding 0.5 rounds to the nearest byte: 0.5 gives 128. Channels must lie within 0 to
            // 1.
            p[0] = static_cast<std::uint8_t>(c.r * 255.0f + 0.5f);
            p[1] = static_cast<std::uint8_t>(c.g * 255.0f + 0.5f);
            p[2] = static_cast<std::uint8_t>(c.b * 255.0f + 0.5f);
            p[3] = static_cast<std::uint8_t>(c.a * 255.0f + 0.5f);
        }
    }
    return s;
}

}  // namespace ga::test
