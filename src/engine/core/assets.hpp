// The assets of a game instance: scene files, templates, sprites and clips,
// read once at start and shared by every scene.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/audio.hpp"
#include "platform/ui.hpp"

namespace ga {

// A template's data: one object tree. Each engine builds it once into a
// prototype (prototypes.hpp) and Scene::instantiate copies that. Engines
// tell templates apart by address: the library never frees one while they live.
struct Template {
    std::string name;
    std::string file;     // for error lines
    nlohmann::json root;  // one object, in the scene file's object form
};

struct SceneDef {
    std::string name;
    int build_index = -1;
    std::string file;
    nlohmann::json objects;  // array of objects
};

// Parses the text of a scene or template file. Arrays and objects may nest
// kMaxAssetNesting deep (the game's own files use 12): copying and building
// deeper data would recurse past the stack. Returns false and fills `error`
// (the reason, without the file's name) for bad JSON or deeper nesting.
inline constexpr int kMaxAssetNesting = 64;
bool parse_asset_json(std::string_view text, nlohmann::json& out, std::string& error);

class AssetLibrary {
public:
    // Reads scenes/*.json and templates/**/*.json under `dir`. Returns false
    // and fills `error` (one line naming the file) on the first bad file.
    bool load_directory(const std::filesystem::path& dir, std::string& error);
    // Adds one file's contents; `file` is only used in error lines.
    bool add_scene_json(std::string_view file, const nlohmann::json& j, std::string& error);
    bool add_template_json(std::string_view file, const nlohmann::json& j, std::string& error);

    void add_sprite(Sprite sprite);
    // Keeps a sheet that sprites of this library were packed into.
    void add_sprite_sheet(std::unique_ptr<SpriteSheet> sheet);
    void add_clip(AudioClip clip);

    const SceneDef* find_scene(std::string_view name) const;
    const SceneDef* find_scene(int build_index) const;
    const Template* find_template(std::string_view name) const;
    const Sprite* find_sprite(std::string_view name) const;
    Sprite* find_sprite_mutable(std::string_view name);
    const AudioClip* find_clip(std::string_view name) const;

    const std::map<std::string, std::unique_ptr<Template>, std::less<>>& templates() const { return templates_; }
    const std::map<std::string, std::unique_ptr<SceneDef>, std::less<>>& scenes() const { return scenes_; }
    const std::map<std::string, std::unique_ptr<Sprite>, std::less<>>& sprites() const { return sprites_; }
    const std::vector<std::unique_ptr<SpriteSheet>>& sprite_sheets() const { return sheets_; }

private:
    std::map<std::string, std::unique_ptr<SceneDef>, std::less<>> scenes_;
    std::map<std::string, std::unique_ptr<Template>, std::less<>> templates_;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    std::vector<std::unique_ptr<SpriteSheet>> sheets_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
};

}  // namespace ga
