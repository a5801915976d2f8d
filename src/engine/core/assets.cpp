/*
 * Loads scene and template JSON, checks the keys each kind must have, and keeps the results by
 * name beside sprites and clips. load_directory parses each file under the nesting limit and hands
 * it to the matching add function, stopping at the first failure; files added before that stay in
 * the library. Entries sit behind unique_ptr, so pointers from the finders survive later additions
 * under other names. A repeated scene or template name is refused, while a repeated sprite or clip
 * name replaces the earlier entry.
 */
#include "engine/core/assets.hpp"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace ga {

namespace {

// Thrown from the parser's callback to abandon the parse at once; its own type lets it be told
// apart from the library's exceptions.
struct TooDeep {};

}  // namespace

bool parse_asset_json(std::string_view text, nlohmann::json& out, std::string& error) {
    // The parser itself keeps its nesting on the heap; the limit is for what
    // copies and walks the result. The callback sees each opening bracket
    // at the depth outside it.
    const auto limit = [](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
        // The outermost bracket is seen at depth 0, so 64 nested levels (depths 0 to 63) pass and
        // the 65th throws.
        if ((event == nlohmann::json::parse_event_t::object_start ||
             event == nlohmann::json::parse_event_t::array_start) &&
            depth >= kMaxAssetNesting)
            throw TooDeep{};
        // True keeps the value; false would silently drop it from the result.
        return true;
    };
    try {
        out = nlohmann::json::parse(text, limit);
    } catch (const TooDeep&) {
        out = nullptr;
        error = "arrays and objects nest deeper than " + std::to_string(kMaxAssetNesting) + " levels";
        return false;
    } catch (const nlohmann::json::exception& e) {  // also out_of_range, for a number like 1e400
        error = std::string("bad JSON: ") + e.what();
        return false;
    }
    return true;
}

namespace {

// Puts the path in front of each error, which parse_asset_json leaves out. An empty file gives
// empty text, which fails as bad JSON.
bool read_json(const std::filesystem::path& path, nlohmann::json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path.string() + ": cannot be read";
        return false;
    }
    std::stringstream buf;
    buf << in.rdbuf();
    if (!parse_asset_json(buf.str(), out, error)) {
        error = path.string() + ": " + error;
        return false;
    }
    return true;
}

// A missing folder gives an empty list, not an error, so a library may have no scenes or no
// templates. Subfolders are searched too.
std::vector<std::filesystem::path> json_files_under(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) return files;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());  // a stable order, whatever the file system says
    return files;
}

}  // namespace

// Since the files come sorted, of two with the same name the later path is the one refused, on
// every machine.
bool AssetLibrary::load_directory(const std::filesystem::path& dir, std::string& error) {
    for (const auto& f : json_files_under(dir / "scenes")) {
        nlohmann::json j;
        if (!read_json(f, j, error) || !add_scene_json(f.string(), j, error)) return false;
    }
    for (const auto& f : json_files_under(dir / "templates")) {
        nlohmann::json j;
        if (!read_json(f, j, error) || !add_template_json(f.string(), j, error)) return false;
    }
    return true;
}

bool AssetLibrary::add_scene_json(std::string_view file, const nlohmann::json& j, std::string& error) {
    const std::string f(file);
    // The contains test must come first: on a const json, operator[] with a missing key is
    // undefined behaviour.
    if (!j.is_object() || !j.contains("name") || !j["name"].is_string()) {
        error = f + ": a scene file needs a \"name\" text";
        return false;
    }
    // A number written 3.0 parses as floating point and is refused here.
    if (!j.contains("buildIndex") || !j["buildIndex"].is_number_integer()) {
        error = f + ": a scene file needs a whole-number \"buildIndex\"";
        return false;
    }
    if (!j.contains("objects") || !j["objects"].is_array()) {
        error = f + ": a scene file needs an \"objects\" array";
        return false;
    }
    auto scene_def = std::make_unique<SceneDef>();
    scene_def->name = j["name"].get<std::string>();
    scene_def->build_index = j["buildIndex"].get<int>();
    scene_def->file = f;
    scene_def->objects = j["objects"];
    if (scenes_.count(scene_def->name) != 0) {
        error = f + ": a second scene named \"" + scene_def->name + "\"";
        return false;
    }
    // std::move is only a cast here; the pointer is emptied inside the assignment, after the name
    // has been read for the key.
    scenes_[scene_def->name] = std::move(scene_def);
    return true;
}

bool AssetLibrary::add_template_json(std::string_view file, const nlohmann::json& j, std::string& error) {
    const std::string f(file);
    if (!j.is_object() || !j.contains("template") || !j["template"].is_string()) {
        error = f + ": a template file needs a \"template\" name";
        return false;
    }
    if (!j.contains("root") || !j["root"].is_object()) {
        error = f + ": a template file needs a \"root\" object";
        return false;
    }
    auto t = std::make_unique<Template>();
    t->name = j["template"].get<std::string>();
    t->file = f;
    t->root = j["root"];
    // Refusing the repeat also keeps the first template alive at its address; assigning over it
    // would free it.
    if (templates_.count(t->name) != 0) {
        error = f + ": a second template named \"" + t->name + "\"";
        return false;
    }
    templates_[t->name] = std::move(t);
    return true;
}

// A repeated name destroys the earlier sprite, so a pointer to that one must not be used after
// this call.
void AssetLibrary::add_sprite(Sprite sprite) {
    auto s = std::make_unique<Sprite>(std::move(sprite));
    const std::string key = s->name;
    sprites_[key] = std::move(s);
}

// Takes ownership; the sheet itself does not move when the vector grows.
void AssetLibrary::add_sprite_sheet(std::unique_ptr<SpriteSheet> sheet) { sheets_.push_back(std::move(sheet)); }

void AssetLibrary::add_clip(AudioClip clip) {
    auto c = std::make_unique<AudioClip>(std::move(clip));
    const std::string key = c->name;
    clips_[key] = std::move(c);
}

const SceneDef* AssetLibrary::find_scene(std::string_view name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : it->second.get();
}

// Scans in name order, as the map is keyed by name. Build indices are not checked for repeats: if
// "a" and "b" both have 3, "a" is found.
const SceneDef* AssetLibrary::find_scene(int build_index) const {
    for (const auto& [name, s] : scenes_)
        if (s->build_index == build_index) return s.get();
    return nullptr;
}

const Template* AssetLibrary::find_template(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

const Sprite* AssetLibrary::find_sprite(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

Sprite* AssetLibrary::find_sprite_mutable(std::string_view name) {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

const AudioClip* AssetLibrary::find_clip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

}  // namespace ga
