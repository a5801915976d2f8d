// Scenes and the services of the engine instance they run in.
//
// A scene is loaded from data by name. Loading takes effect at the next frame
// boundary and drops every object, component and sequence of the old scene;
// the preference store, the advertising service and the random generator
// belong to the engine instance and outlive it.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/frame.hpp"
#include "platform/maths.hpp"
#include "platform/objects.hpp"

namespace ga {

class Prefs;
class Log;
class Input;
class AdService;
class Scene;

// Scene switching, by name.
class SceneManager {
public:
    static constexpr std::string_view kMenuScene = "01 StartMenu";  // build index 0
    static constexpr std::string_view kMatchScene = "10 Play";      // build index 1

    virtual ~SceneManager() = default;
    // Requests a scene; it replaces the active one at the next frame boundary.
    virtual void load(std::string_view name) = 0;
    // Build index of the active scene, -1 when none is loaded.
    virtual int active_build_index() const = 0;
    virtual Scene* active_scene() = 0;
};

// What the engine instance offers every component.
class Services {
public:
    virtual ~Services() = default;
    virtual Prefs& prefs() = 0;
    virtual Log& log() = 0;
    virtual Random& random() = 0;
    virtual const FrameTime& time() const = 0;
    virtual Input& input() = 0;
    virtual SceneManager& scenes() = 0;
    virtual AdService& ads() = 0;
    // Screen size in pixels (the window's drawable size; 1280x720 headless
    // unless --size is given).
    virtual Vec2 screen_size() const = 0;
};

class Scene {
public:
    virtual ~Scene() = default;

    virtual const std::string& name() const = 0;
    virtual int build_index() const = 0;
    virtual Services& services() const = 0;

    // Objects by path: name segments from a scene root joined by "/".
    virtual Object* find(std::string_view path) const = 0;
    virtual std::span<Object* const> roots() const = 0;

    // The scene's single component of a type (the first created, when there
    // are several); null when there is none.
    template <class T>
    T* find_component() const {
        return static_cast<T*>(find_component_of(type_id_of<T>()));
    }
    virtual Component* find_component_of(TypeId type) const = 0;

    // Copies a template at a world position and rotation. The copy's objects
    // and components are new; every reference inside the template to its own
    // objects or components points into the copy. Creation and enable steps
    // run at once; start-ups before the copy's first frame. The copy is named
    // after the template, "#" and a per-scene creation counter from 1.
    virtual Object& instantiate(const Template& t, const Vec3& position, const Quat& rotation) = 0;
    // A template's own stored placement (of its root).
    virtual Vec3 template_position(const Template& t) const = 0;
    virtual Quat template_rotation(const Template& t) const = 0;

    // A new empty object (for tools and tests; game code copies templates).
    virtual Object& create_object(std::string_view name, Object* parent = nullptr) = 0;
};

}  // namespace ga
