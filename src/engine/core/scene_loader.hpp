// Builds objects from scene and template data (the JSON object form below),
// binding component fields by their names and resolving references once the
// whole file is built.
//
//   { "name": "Director", "tag": "", "active": true,
//     "position": [0, 0, 0], "rotation": [0, 90, 0] (Euler degrees) or [x, y, z, w],
//     "scale": [1, 1, 1],
//     "components": [ { "type": "InstantiatePlayer", "enabled": true, FIELD: VALUE, ... } ],
//     "children": [ ...objects... ] }
//
// References: an object is a path from the file's top level ("Canvas/Attack";
// in a template the first segment is the template's root); a component is
// "path:Type" or just "path" (its first component of the expected type); a
// template, sprite or clip is its asset name; null is an empty reference.
// Sibling names are unique and contain no "/" or "#".
#pragma once

#include <optional>
#include <string>

#include "engine/core/assets.hpp"

namespace ga {

class SceneImpl;
class Object;

struct LoadError {
    std::string file;
    std::string object;  // path inside the file, may be empty
    std::string field;   // may be empty
    std::string message;
    std::string line() const;
};

// Builds every object of the scene's file into `scene` (no steps run).
std::optional<LoadError> build_scene_objects(SceneImpl& scene, const SceneDef& scene_def);
// Builds one copy of the template as a new scene root (no steps run).
std::optional<LoadError> build_template_copy(SceneImpl& scene, const Template& t, Object*& root);

Vec3 template_root_position(const Template& t);
Quat template_root_rotation(const Template& t);

}  // namespace ga
