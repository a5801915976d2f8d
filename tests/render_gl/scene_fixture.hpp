// A small engine for scene-drawing and UI tests: the engine's own component
// types plus a recorder that buttons can call (ui_scene.hpp), scenes from
// JSON text, a store in memory and a log that keeps its lines.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "../core/ui_scene.hpp"
#include "engine/core/assets.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/engine.hpp"
#include "engine/prefs_file/memory_prefs.hpp"
#include "platform/fields.hpp"
#include "platform/log.hpp"
#include "platform/ui.hpp"
#include "support/kept_log.hpp"

namespace ga::test {

class SceneFixture {
public:
    SceneFixture();
    ~SceneFixture();

    // Adds a scene file's contents; false (and a test failure) when bad.
    bool add_scene(const std::string& json_text);
    void add_sprite(Sprite sprite) { assets.add_sprite(std::move(sprite)); }
    // Loads the scene and runs the frame that switches to it.
    Scene& load(const std::string& name);
    Object& find(std::string_view path);
    // The UI laid out by the engine for a screen of `screen` pixels.
    const UiTree& ui(Vec2 screen = {1280, 720}) {
        engine->set_screen_size(screen);
        return engine->ui_layout();
    }
    template <class T>
    T& component(std::string_view path) {
        T* c = find(path).get_component<T>();
        if (c == nullptr) std::abort();
        return *c;
    }

    ComponentRegistry registry;
    AssetLibrary assets;
    MemoryPrefs prefs;
    KeptLog log;
    std::unique_ptr<Engine> engine;
};

// A solid sprite of w x h pixels; row 0 (the bottom) can differ from the rest.
Sprite solid_sprite(std::string name, int w, int h, Color body, Color bottom_row);

}  // namespace ga::test
