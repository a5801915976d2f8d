// Any bytes as a scene file: the loader reports an error or builds the
// scene, and never crashes. Also feeds the bytes as a stored integer array.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/assets.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/scene_impl.hpp"
#include "engine/prefs_file/memory_prefs.hpp"
#include "game/progress/int_array_store.hpp"
#include "platform/log.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    ga::NullLog log;
    ga::MemoryPrefs prefs;
    prefs.set_string("Arr", text);
    (void)ga::read_int_array(prefs, log, "Arr");

    const nlohmann::json objects = nlohmann::json::parse(text, nullptr, false);
    if (objects.is_discarded()) return 0;
    ga::AssetLibrary assets;
    std::string error;
    if (!assets.add_scene_json("fuzz.json", {{"name", "F"}, {"buildIndex", 0}, {"objects", objects}}, error)) return 0;
    ga::ComponentRegistry registry;
    ga::register_engine_components(registry);
    ga::EngineConfig config;
    config.prefs = &prefs;
    config.log = &log;
    config.registry = &registry;
    config.assets = &assets;
    ga::Engine engine(config);
    engine.load("F");
    for (int i = 0; i < 3; ++i) engine.run_frame(0.02f);
    return 0;
}
