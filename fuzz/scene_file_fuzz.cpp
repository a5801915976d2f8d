// Any bytes as a scene or a template file, with every component type of the
// game registered: the loader reports an error or builds it, and a few
// frames of the engine run on it, without a crash, a hang or a sanitizer
// report.
//
//   {"name": ..., "buildIndex": ..., "objects": [...]}   a scene file, loaded
//   [...]                                               the objects of a scene
//   {"template": ..., "root": {...}}                    a template file, copied
//                                                       into a running scene
//
// A scene sees the game's own templates and clips, so the game's components
// in it (a director placing characters, a sound manager) find what they
// look for. No physics or navigation worlds: they would cost most of each
// run and have their own tests.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/game_components.hpp"
#include "engine/core/assets.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/engine.hpp"
#include "engine/prefs_file/memory_prefs.hpp"
#include "platform/audio.hpp"
#include "platform/log.hpp"

namespace {

using nlohmann::json;

struct GameContent {
    std::vector<std::pair<std::string, json>> templates;  // file, contents
    std::vector<std::string> clips;
};

// Read once: the game's templates and the names of its clips.
const GameContent& game_content() {
    static const GameContent content = [] {
        GameContent c;
        const std::filesystem::path assets = std::filesystem::path(GA_SOURCE_DIR) / "assets";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / "templates")) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            c.templates.emplace_back(entry.path().string(), json::parse(text.str(), nullptr, false));
        }
        for (const auto& entry : std::filesystem::directory_iterator(assets / "audio"))
            if (entry.path().extension() == ".json") c.clips.push_back(entry.path().stem().string());
        return c;
    }();
    return content;
}

const ga::ComponentRegistry& registry() {
    static const ga::ComponentRegistry r = [] {
        ga::ComponentRegistry out;
        ga::register_all_components(out);
        return out;
    }();
    return r;
}

void add_game_clips(ga::AssetLibrary& assets) {
    for (const std::string& name : game_content().clips) assets.add_clip(ga::AudioClip{name, 1.0f});
}

void run_frames(ga::Engine& engine, int n) {
    for (int i = 0; i < n; ++i) engine.run_frame(i + 1 < n ? 0.02f : 0.25f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    json input;
    std::string error;
    if (!ga::parse_asset_json(std::string_view(reinterpret_cast<const char*>(data), size), input, error)) return 0;

    ga::AssetLibrary assets;
    std::string scene = "F";
    std::string copy_of;
    if (input.is_object() && input.contains("template")) {
        if (!assets.add_template_json("fuzz.json", input, error)) return 0;
        copy_of = input["template"].get<std::string>();
        assets.add_scene_json("empty.json", {{"name", scene}, {"buildIndex", 0}, {"objects", json::array()}}, error);
    } else {
        const json file = input.is_array() ? json{{"name", scene}, {"buildIndex", 0}, {"objects", input}} : input;
        if (!assets.add_scene_json("fuzz.json", file, error)) return 0;
        scene = file["name"].get<std::string>();
        for (const auto& [path, contents] : game_content().templates) assets.add_template_json(path, contents, error);
    }
    add_game_clips(assets);

    ga::NullLog log;
    ga::MemoryPrefs prefs;
    ga::EngineConfig config;
    config.prefs = &prefs;
    config.log = &log;
    config.registry = &registry();
    config.assets = &assets;
    config.seed = 1;
    ga::Engine engine(config);
    engine.load(scene);
    run_frames(engine, 3);
    if (!copy_of.empty() && engine.active_scene() != nullptr) {
        engine.active_scene()->instantiate(*assets.find_template(copy_of), {}, {});
        run_frames(engine, 3);
    }
    return 0;
}
