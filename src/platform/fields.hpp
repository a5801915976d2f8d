// Component fields by name, so scene data can set them and dumps can show
// them. A component lists every field once, in declaration order:
//
//     void visit_fields(FieldVisitor& v) override {
//         v("timerMoveRandom", timerMoveRandom);
//         v("otherPlayers", otherPlayers);
//     }
//
// The loader binds a scene file's entries to these names; a name the
// component does not list is a load error. A field of an enum with a name
// table (platform/named_enum.hpp) is set and dumped by its value's name.
//
// A list of button calls (`std::vector<ButtonCall>`, named "calls") has two
// forms in scene data and dumps: one call as the entries "target",
// "operation" and "arguments" of the component itself, or any number as
// "calls": [{"target", "operation", "arguments"}, ...]. Dumps write the first
// form for up to one call and the second for more.
//
// Every number scene data sets must be finite as the field's own type holds
// it (1e39 is no float). A number field may also name the range it takes,
// and the loader refuses a value outside it with one line:
//
//     v("speed", speed, FieldLimit::non_negative);
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/ads.hpp"
#include "platform/maths.hpp"
#include "platform/named_enum.hpp"
#include "platform/objects.hpp"

namespace ga {

// A reference to a component field holding a handle, or an array of
// handles, with the component type it expects.
struct HandleField {
    ComponentHandle* handle;
    TypeId expected;
};
struct HandleArrayField {
    void* vec;  // std::vector<Handle<T>>*
    TypeId expected;
    std::size_t (*size)(void* vec);
    void (*resize)(void* vec, std::size_t n);
    ComponentHandle& (*at)(void* vec, std::size_t i);
};

// A field of a named enum: its value as an index into its name table.
struct EnumField {
    void* field;  // E*
    std::span<const std::string_view> names;
    std::size_t (*get)(const void* field);
    void (*set)(void* field, std::size_t value);
};

// A field holding an advertising-service handle. Code sets it, never scene
// data; dumps show the ad's id ("banner#2") or null.
struct AdHandleField {
    void* field;
    const std::string* (*id)(const void* field);  // null when the field holds no ad
};

// A constant argument of an operation bound to a button.
using OpArg = std::variant<std::int32_t, float, std::string, Object*, ComponentHandle>;

// One operation bound to a button: `operation` of `target`, with `arguments`.
struct ButtonCall {
    ComponentHandle target;
    std::string operation;
    std::vector<OpArg> arguments;
};

using FieldRef =
    std::variant<std::int32_t*, float*, double*, bool*, std::string*, Vec2*, Vec3*, Quat*, Color*, Object**,
                 const Template**, const Sprite**, const AudioClip**, HandleField, std::vector<std::int32_t>*,
                 std::vector<float>*, std::vector<std::string>*, std::vector<Object*>*, std::vector<const Template*>*,
                 std::vector<const Sprite*>*, std::vector<const AudioClip*>*, HandleArrayField,
                 SharedArray<std::int32_t>*, SharedArray<float>*, SharedArray<Object*>*, std::vector<OpArg>*, EnumField,
                 std::vector<ButtonCall>*, AdHandleField>;

// The range a float or vector field takes from scene data (each entry of a
// vector on its own).
enum class FieldLimit {
    position,      // a place or an offset: within +-1e6
    size,          // an extent or a length: within +-1e6
    scale,         // a scale factor: not 0, within +-1e4 (negative mirrors)
    non_negative,  // a speed, an acceleration or a radius: 0 up
    cell_size,     // a navigation cell: above 0, at most 10
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    virtual void visit(std::string_view name, FieldRef field) = 0;
    // A field with a range; visitors that only read fields see it as any other.
    virtual void visit_limited(std::string_view name, FieldRef field, FieldLimit /*limit*/) { visit(name, field); }

    template <class T>
    void operator()(std::string_view name, T& field) {
        visit(name, FieldRef{&field});
    }
    template <class T>
    requires std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3>
    void operator()(std::string_view name, T& field, FieldLimit limit) { visit_limited(name, FieldRef{&field}, limit); }
    template <NamedEnum E>
    void operator()(std::string_view name, E& field) {
        visit(name,
              FieldRef{EnumField{&field, names_of(E{}),
                                 [](const void* f) { return static_cast<std::size_t>(*static_cast<const E*>(f)); },
                                 [](void* f, std::size_t value) { *static_cast<E*>(f) = static_cast<E>(value); }}});
    }
    template <AdHandle T>
    void operator()(std::string_view name, std::shared_ptr<T>& field) {
        visit(name, FieldRef{AdHandleField{&field, [](const void* f) -> const std::string* {
                                               const auto& p = *static_cast<const std::shared_ptr<T>*>(f);
                                               return p ? &p->id() : nullptr;
                                           }}});
    }
    template <AdHandle T>
    void operator()(std::string_view name, T*& field) {
        visit(name, FieldRef{AdHandleField{&field, [](const void* f) -> const std::string* {
                                               const T* p = *static_cast<T* const*>(f);
                                               return p ? &p->id() : nullptr;
                                           }}});
    }
    template <class T>
    void operator()(std::string_view name, Handle<T>& field) {
        visit(name, FieldRef{HandleField{&field, type_id_of<T>()}});
    }
    template <class T>
    void operator()(std::string_view name, std::vector<Handle<T>>& field) {
        visit(name,
              FieldRef{HandleArrayField{
                  &field, type_id_of<T>(), [](void* v) { return static_cast<std::vector<Handle<T>>*>(v)->size(); },
                  [](void* v, std::size_t n) { static_cast<std::vector<Handle<T>>*>(v)->resize(n); },
                  [](void* v, std::size_t i) -> ComponentHandle& {
                      return (*static_cast<std::vector<Handle<T>>*>(v))[i];
                  }}});
    }
};

}  // namespace ga
