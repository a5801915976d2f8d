// Templates kept as built objects. Each template is built from its data
// once, into a scene of prototypes that never runs a step; every copy is
// then made from its prototype, object by object and field by field, with
// references inside the template pointing at the copy's own objects and
// components.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/fields.hpp"
#include "platform/maths.hpp"

namespace ga {

class Engine;
class Object;
class SceneImpl;
struct Template;

class TemplatePrototypes {
public:
    explicit TemplatePrototypes(Engine& engine);
    ~TemplatePrototypes();
    TemplatePrototypes(const TemplatePrototypes&) = delete;
    TemplatePrototypes& operator=(const TemplatePrototypes&) = delete;

    // Builds the template's prototype unless it is built already. Returns
    // the load error line (the same every time for a broken template), or
    // an empty text.
    const std::string& build(const Template& t);

    // Builds one copy as a new root of `scene` (no steps run; the caller
    // activates it). Null, with `error` set, when the template is broken.
    Object* copy(SceneImpl& scene, const Template& t, std::string& error);

    // The placement of the template's root, as its data gives it.
    Vec3 position(const Template& t);
    Quat rotation(const Template& t);

private:
    struct Prototype;
    Prototype& prototype(const Template& t);

    Engine& engine_;
    std::unique_ptr<SceneImpl> scene_;
    std::unordered_map<const Template*, std::unique_ptr<Prototype>> built_;
    // Reused by every copy.
    std::vector<Object*> copied_objects_;
    std::vector<Component*> copied_components_;
    std::vector<FieldRef> copied_fields_;
};

}  // namespace ga
