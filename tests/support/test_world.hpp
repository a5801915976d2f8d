// A small engine for tests: engine components plus whatever test components
// a test registers, assets from JSON text, an in-memory store and a log that
// keeps its lines.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/assets.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_impl.hpp"
#include "platform/prefs.hpp"
#include "support/kept_log.hpp"

namespace ga::test {

// The setters keep a key in one map at a time, so its kind is that of the last write: storing text
// drops the integer under that key, and the reverse.
class MapPrefs final : public Prefs {
public:
    // Nothing is converted between kinds: after set_string("k", "5"), get_int("k", 7) gives 7.
    std::int32_t get_int(std::string_view key, std::int32_t fallback) const override {
        auto it = ints.find(std::string(key));
        return it == ints.end() ? fallback : it->second;
    }
    void set_int(std::string_view key, std::int32_t value) override {
        texts.erase(std::string(key));
        ints[std::string(key)] = value;
        ++writes;
    }
    std::string get_string(std::string_view key, std::string_view fallback) const override {
        auto it = texts.find(std::string(key));
        return it == texts.end() ? std::string(fallback) : it->second;
    }
    void set_string(std::string_view key, std::string_view value) override {
        ints.erase(std::string(key));
        texts[std::string(key)] = std::string(value);
        ++writes;
    }
    Kind kind_of(std::string_view key) const override {
        if (ints.count(std::string(key))) return Kind::integer;
        if (texts.count(std::string(key))) return Kind::text;
        return Kind::absent;
    }
    std::map<std::string, std::int32_t> ints;
    std::map<std::string, std::string> texts;
    // Goes up on each setter call, even when the value stored is the one already there.
    int writes = 0;
};

// Scenes, templates and extra component types go in first, then start() makes the engine, then
// load() and frames() run it. The engine is declared last so that it is destroyed first, while the
// registry, assets, store and log it was given pointers to still exist.
class TestWorld {
public:
    TestWorld() { register_engine_components(registry); }

    // A failed ASSERT leaves only this helper, so the calling test carries on with the failure
    // recorded. Malformed JSON throws from parse before that check.
    void add_scene(const std::string& json_text) {
        std::string error;
        ASSERT_TRUE(assets.add_scene_json("test-scene.json", nlohmann::json::parse(json_text), error)) << error;
    }
    void add_template(const std::string& json_text) {
        std::string error;
        ASSERT_TRUE(assets.add_template_json("test-template.json", nlohmann::json::parse(json_text), error)) << error;
    }
    // A second call replaces the engine, which leaves references from the earlier call dangling.
    Engine& start(BackendFactory backends = {}, std::shared_ptr<AdBackend> ads = {}) {
        EngineConfig c;
        c.ads = std::move(ads);
        c.prefs = &prefs;
        c.log = &log;
        c.registry = &registry;
        c.assets = &assets;
        c.backends = backends;
        c.seed = 1;
        engine = std::make_unique<Engine>(c);
        return *engine;
    }
    // Loads a scene and runs the frame that switches to it.
    SceneImpl& load(const std::string& name, float dt = 1.0f / 60.0f) {
        // The engine is null until start() has run.
        engine->load(name);
        engine->run_frame(dt);
        return *engine->scene();
    }
    void frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) engine->run_frame(dt);
    }

    ComponentRegistry registry;
    AssetLibrary assets;
    MapPrefs prefs;
    KeptLog log;
    std::unique_ptr<Engine> engine;
};

}  // namespace ga::test
