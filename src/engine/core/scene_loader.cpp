/*
 * Turns the JSON of a scene or template into live objects inside a SceneImpl. One Builder serves
 * one load: build walks the object tree depth first, creates each object, sets its transform, then
 * binds its components and builds its children, while by_path_ records where each object is.
 * bind_component matches JSON keys against the fields a component reports, and bind_field writes
 * each value according to the field's type. References to objects and components wait in
 * deferred_, because their target may come later in the file, so resolve must run after the last
 * build. A broken rule throws Failure, which the entry points return as a LoadError.
 */
#include "engine/core/scene_loader.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <set>

#include "engine/core/engine.hpp"
#include "engine/core/scene_impl.hpp"
#include "platform/fields.hpp"

namespace ga {

using nlohmann::json;

// Empty parts are left out. A full line reads: load error: arena.json: object "Canvas/Attack":
// field "scale": a scale cannot be 0. An error raised by the JSON library carries only the file
// and the message.
std::string LoadError::line() const {
    std::string s = "load error: " + file;
    if (!object.empty()) s += ": object \"" + object + "\"";
    if (!field.empty()) s += ": field \"" + field + "\"";
    s += ": " + message;
    return s;
}

namespace {

// Thrown by Builder::fail to leave the recursion of build at once, however deep it is. It derives
// from no standard exception, so a handler for std::exception would not see it.
struct Failure {
    LoadError error;
};

// `ref` refers to the live field inside the component, so an entry is usable only while that
// component stays in place. `limit` is empty for fields reported through plain visit.
struct CollectedField {
    std::string name;
    FieldRef ref;
    std::optional<FieldLimit> limit;
};

// Collects a component's fields so the loader can look them up by name.
class FieldCollector final : public FieldVisitor {
public:
    // The name is copied because a string_view does not keep its text alive.
    void visit(std::string_view name, FieldRef field) override { fields.push_back({std::string(name), field, {}}); }
    void visit_limited(std::string_view name, FieldRef field, FieldLimit limit) override {
        fields.push_back({std::string(name), field, limit});
    }
    std::vector<CollectedField> fields;
};

// The shortest text that reads back as the same number, as dumps write it.
template <class T>
std::string shortest(T v) {
    // The longest shortest form of a double, such as -1.7976931348623157e+308, takes 24
    // characters, so 32 are enough and the error code in `r` need not be read.
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// The first number in `j` (at any depth) that a 32-bit float cannot hold.
// Whole numbers always fit: the largest JSON keeps, 2^64, is far below it.
std::optional<double> first_beyond_float(const json& j) {
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // Written as a negated comparison so that NaN, which fails every comparison, counts as not
        // fitting. 1e39 is refused because the largest float is about 3.4e38; 1e-50 passes here
        // and becomes 0 when narrowed.
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()))) return d;
        return std::nullopt;
    }
    // Arrays and objects are searched depth first, so the number reported is the first one met.
    // Texts, booleans and null fall through to the empty result.
    if (j.is_structured())
        for (const json& e : j)
            if (auto d = first_beyond_float(e)) return d;
    return std::nullopt;
}

// Why `v` is outside `limit`, or empty when it is inside.
std::string outside(FieldLimit limit, float v) {
    constexpr float kFar = 1e6f;    // metres: beyond any arena, where float steps pass a centimetre
    constexpr float kHuge = 1e4f;   // a scale factor beyond this is a typo, not a model
    constexpr float kCell = 10.0f;  // metres: coarser cells leave no arena to walk on
    switch (limit) {
        case FieldLimit::position:
        case FieldLimit::size:
            // Only the magnitude is bounded, so negative positions and sizes both pass.
            if (std::fabs(v) > kFar) return shortest(v) + " is beyond +-1e6";
            break;
        case FieldLimit::scale:
            // The value is already a float here, so a JSON 1e-50 has become 0 and is refused as
            // well. Negative scales pass, since the next check looks at the magnitude alone.
            if (v == 0.0f) return "a scale cannot be 0";
            if (std::fabs(v) > kHuge) return shortest(v) + " is beyond +-1e4";
            break;
        case FieldLimit::non_negative:
            if (v < 0.0f) return shortest(v) + " cannot be negative";
            break;
        case FieldLimit::cell_size:
            // The lower end is open and the upper end closed: 0 is refused, 10 is accepted. The
            // negated form refuses NaN too.
            if (!(v > 0.0f && v <= kCell)) return shortest(v) + " is outside (0, 10]";
            break;
    }
    return {};
}

// Reports the first value that breaks the limit; a vector with two bad parts gives one message.
std::string outside(FieldLimit limit, std::span<const float> values) {
    for (const float v : values)
        if (std::string why = outside(limit, v); !why.empty()) return why;
    return {};
}

// Reads exactly `n` numbers. The length is checked before anything is written, so a wrong length
// leaves `out` untouched, but a non-number in the middle leaves the earlier elements written.
// Callers therefore use `out` only after a true result.
bool parse_vec(const json& j, std::size_t n, float* out) {
    if (!j.is_array() || j.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// The length chooses the form: three numbers are Euler degrees, four are a quaternion in x, y, z,
// w order, which goes through normalized before it is stored. `q` is written only on success.
bool parse_quat(const json& j, Quat& q) {
    float v[4];
    if (parse_vec(j, 3, v)) {
        q = from_euler_degrees({v[0], v[1], v[2]});
        return true;
    }
    if (parse_vec(j, 4, v)) {
        q = normalized(Quat{v[0], v[1], v[2], v[3]});
        return true;
    }
    return false;
}

// Gives -1 for a character that is no hex digit, so callers must test the sign before combining
// digits.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool parse_color(const json& j, Color& c) {
    // Alpha starts at 1, so a colour of three numbers is opaque. The two attempts below cannot mix
    // their results, because parse_vec compares the length before it writes.
    float v[4] = {1, 1, 1, 1};
    if (parse_vec(j, 4, v) || parse_vec(j, 3, v)) {
        c = {v[0], v[1], v[2], v[3]};
        return true;
    }
    if (j.is_string()) {  // "#rrggbb" or "#rrggbbaa"
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
        int bytes[4] = {255, 255, 255, 255};
        // Each step reads one pair of digits after the "#". "#ff8000" has 7 characters, so `i`
        // runs over 0, 1 and 2 and gives 255, 128 (8 * 16 + 0) and 0; the fourth byte keeps its
        // 255 and the colour is opaque. With 9 characters a fourth step reads alpha.
        for (std::size_t i = 0; i * 2 + 1 < s.size(); ++i) {
            const int hi = hex_digit(s[1 + i * 2]);
            const int lo = hex_digit(s[2 + i * 2]);
            if (hi < 0 || lo < 0) return false;
            bytes[i] = hi * 16 + lo;
        }
        c = Color::from_bytes(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
    return false;
}

// "\"box\", \"sphere\" or \"cone\"", for error lines.
std::string spelled_out(std::span<const std::string_view> names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        // For three names, i = 1 adds ", " and i = 2, the last, adds " or ". A single name gets no
        // separator.
        if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
        out += "\"" + std::string(names[i]) + "\"";
    }
    return out;
}

// A number written with a fraction or an exponent is a float to the JSON library and is refused,
// even 3.0. bind_arguments depends on this to keep 3.0 a float. `out` is written only on success.
bool parse_int32(const json& j, std::int32_t& out) {
    if (j.is_number_integer()) {
        const auto v = j.get<std::int64_t>();
        if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    if (j.is_number_unsigned()) {
        const auto v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    return false;
}

// Holds the state of one load. Each entry point makes a fresh Builder, so by_path_ knows only the
// objects of this file or this template copy, and a reference cannot reach objects elsewhere in
// the scene. It keeps references to the scene, its assets and its registry and must not outlive
// them.
class Builder {
public:
    Builder(SceneImpl& scene, std::string file)
        : scene_(scene),
          assets_(scene.engine().assets()),
          registry_(scene.engine().registry()),
          file_(std::move(file)) {}

    // `sibling_names` belongs to the caller, one set per parent, and must be the same set for all
    // children of that parent or duplicates go unnoticed.
    Object& build(const json& j, Object* parent, const std::string& parent_path, std::set<std::string>& sibling_names);
    void resolve();

private:
    // Never returns, so code after a failed check may rely on the check having passed. The lookups
    // below also depend on it to end without a return value.
    [[noreturn]] void fail(const std::string& object, const std::string& field, const std::string& message) const {
        throw Failure{LoadError{file_, object, field, message}};
    }
    // Must run before a value is narrowed: converting a double outside the range of float is
    // undefined in C++. It also lets the message show the number as the file gave it.
    void need_floats(const std::string& path, const std::string& field, const json& v) const {
        if (auto d = first_beyond_float(v)) fail(path, field, shortest(*d) + " is not a finite 32-bit number");
    }
    void need_within(const std::string& path, const std::string& field, FieldLimit limit,
                     std::span<const float> v) const {
        if (std::string why = outside(limit, v); !why.empty()) fail(path, field, why);
    }
    void bind_component(Object& o, const std::string& path, const json& entry);
    void bind_arguments(const std::string& path, const std::string& field, std::vector<OpArg>* p, const json& v);
    void bind_call(const std::string& path, const std::string& at, ButtonCall& call, const json& e);
    void bind_field(const std::string& path, const std::string& field, FieldRef ref, const json& v);
    void check_limit(const std::string& path, const std::string& field, FieldRef ref, FieldLimit limit) const;

    Object* resolve_object(const std::string& path, const std::string& field, const json& v);
    ComponentHandle resolve_component(const std::string& path, const std::string& field, const json& v,
                                      TypeId expected);
    const Template* resolve_template(const std::string& path, const std::string& field, const json& v);
    const Sprite* resolve_sprite(const std::string& path, const std::string& field, const json& v);
    const AudioClip* resolve_clip(const std::string& path, const std::string& field, const json& v);

    // A reference waiting for resolve. `value` is a copy, because the JSON it came from may be a
    // local that is gone by then, as one_call in bind_component is. `apply` holds pointers to the
    // fields to fill, so a vector whose elements are pointed at must not be resized between
    // binding and resolve.
    struct Deferred {
        std::string object;
        std::string field;
        json value;
        std::function<void(Builder&, const Deferred&)> apply;
    };

    SceneImpl& scene_;
    const AssetLibrary& assets_;
    const ComponentRegistry& registry_;
    std::string file_;
    // Keys are full paths from the top level, such as "Canvas/Attack". The naming rules in build
    // make sure that one path means one object. The pointers are used in resolve, so objects must
    // not move during a load.
    std::map<std::string, Object*, std::less<>> by_path_;
    std::vector<Deferred> deferred_;
};

Object& Builder::build(const json& j, Object* parent, const std::string& parent_path, std::set<std::string>& siblings) {
    // Until this object's own name is known, errors are reported under the parent's path, which is
    // empty at the top level.
    if (!j.is_object()) fail(parent_path, "", "an object must be a JSON object");
    // `contains` has to come first: reading a missing key through operator[] on a const json is
    // undefined. The same pairing recurs wherever an optional key is read.
    if (!j.contains("name") || !j["name"].is_string()) fail(parent_path, "name", "every object needs a \"name\" text");
    const std::string name = j["name"].get<std::string>();
    const std::string path = parent_path.empty() ? name : parent_path + "/" + name;
    if (name.empty()) fail(path, "name", "an object name cannot be empty");
    // "/" joins the segments of a path, so a top-level object named "A/B" would collide in
    // by_path_ with the child "B" of "A".
    if (name.find('/') != std::string::npos || name.find('#') != std::string::npos)
        fail(path, "name", "object names may not contain \"/\" or \"#\"");
    // insert tells whether the name was new. Two siblings with one name would share a path, and
    // by_path_ would keep only the later one.
    if (!siblings.insert(name).second) fail(path, "name", "a second object of this name under the same parent");

    // An unknown key is an error instead of being skipped, so a misspelt "postion" is reported and
    // does not silently leave the object at its default place. The check comes before new_object,
    // so such an entry creates no object.
    static const std::set<std::string, std::less<>> kKeys = {"name",     "tag",   "active",     "position",
                                                             "rotation", "scale", "components", "children"};
    for (const auto& [key, value] : j.items())
        if (kKeys.count(key) == 0) fail(path, key, "unknown object key");

    bool active = true;
    if (j.contains("active")) {
        if (!j["active"].is_boolean()) fail(path, "active", "expected true or false");
        active = j["active"].get<bool>();
    }
    // `active` is read above because new_object takes it at creation. From here on a failure
    // leaves the object in the scene; nothing in this function removes it again.
    Object& o = scene_.new_object(name, parent, active);
    // Recorded before components and children are handled, and needed by resolve for references to
    // this object.
    by_path_[path] = &o;
    if (j.contains("tag")) {
        if (!j["tag"].is_string()) fail(path, "tag", "expected a text");
        o.set_tag(j["tag"].get<std::string>());
    }
    // Shared by position and scale, and read only after parse_vec has filled all three elements.
    float v[3];
    if (j.contains("position")) {
        // The three checks have a fixed order: the range of float before narrowing, then the
        // shape, then the limit on the narrowed values.
        need_floats(path, "position", j["position"]);
        if (!parse_vec(j["position"], 3, v)) fail(path, "position", "expected [x, y, z]");
        need_within(path, "position", FieldLimit::position, v);
        o.set_local_position({v[0], v[1], v[2]});
    }
    if (j.contains("rotation")) {
        // Rotation has no FieldLimit: an angle of 450 degrees is accepted like any other number
        // that fits a float.
        need_floats(path, "rotation", j["rotation"]);
        Quat q;
        if (!parse_quat(j["rotation"], q))
            fail(path, "rotation", "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
        o.set_local_rotation(q);
    }
    if (j.contains("scale")) {
        need_floats(path, "scale", j["scale"]);
        if (!parse_vec(j["scale"], 3, v)) fail(path, "scale", "expected [x, y, z]");
        need_within(path, "scale", FieldLimit::scale, v);
        o.set_local_scale({v[0], v[1], v[2]});
    }
    if (j.contains("components")) {
        if (!j["components"].is_array()) fail(path, "components", "expected an array");
        // The children do not exist yet at this point. A component can still refer to one, because
        // such references are only queued here.
        for (const json& c : j["components"]) bind_component(o, path, c);
    }
    if (j.contains("children")) {
        if (!j["children"].is_array()) fail(path, "children", "expected an array");
        // A new set for each parent, so "Canvas/Icon" and "Menu/Icon" can exist side by side.
        std::set<std::string> names;
        for (const json& c : j["children"]) build(c, &o, path, names);
    }
    return o;
}

void Builder::bind_component(Object& o, const std::string& path, const json& entry) {
    if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string())
        fail(path, "type", "a component needs a \"type\" text");
    const std::string type_name = entry["type"].get<std::string>();
    const ComponentType* type = registry_.find(type_name);
    if (!type) fail(path, "type", "unknown component type \"" + type_name + "\"");
    Component& c = scene_.new_component(o, *type);
    // visit_fields hands out references to the fields of the new component, so binding writes
    // straight into it. Fields the JSON does not mention are left as the component was created.
    FieldCollector fields;
    c.visit_fields(fields);
    const auto field_named = [&](std::string_view key) {
        return std::find_if(fields.fields.begin(), fields.fields.end(), [&](const auto& f) { return f.name == key; });
    };
    // A list of button calls also takes one call written as the component's
    // own "target", "operation" and "arguments".
    const auto calls = std::find_if(fields.fields.begin(), fields.fields.end(), [](const auto& f) {
        return std::holds_alternative<std::vector<ButtonCall>*>(f.ref);
    });
    // The keys of a single call arrive one by one, in the sorted key order of nlohmann::json and
    // not in file order. They are gathered here and bound together after the loop.
    json one_call = json::object();
    for (const auto& item : entry.items()) {
        const std::string& key = item.key();
        const json& value = item.value();
        if (key == "type") continue;
        const std::string field = type_name + "." + key;
        // Handled before the field lookup, like "type", so a component field with either name
        // could not be set from data.
        if (key == "enabled") {
            if (!value.is_boolean()) fail(path, field, "expected true or false");
            c.set_enabled(value.get<bool>());
            continue;
        }
        // A field of the component's own wins: "target", "operation" and "arguments" count as
        // parts of a call only if no field has that name and the component has a list of calls.
        auto it = field_named(key);
        if (it == fields.fields.end() && calls != fields.fields.end() &&
            (key == "target" || key == "operation" || key == "arguments")) {
            need_floats(path, field, value);
            one_call[key] = value;
            continue;
        }
        if (it == fields.fields.end()) fail(path, field, "unknown field");
        // A double holds every number JSON does; anything narrower must fit a float.
        if (!std::holds_alternative<double*>(it->ref)) need_floats(path, field, value);
        bind_field(path, field, it->ref, value);
        // Reads the value back from the field, so it has to follow bind_field.
        if (it->limit) check_limit(path, field, it->ref, *it->limit);
    }
    if (!one_call.empty()) {
        // `calls` points at a real field here, because one_call is filled only when such a field
        // was found.
        const std::string field = type_name + "." + calls->name;
        // Both forms write the same list, and the single call would overwrite the calls bound in
        // the loop.
        if (entry.contains(calls->name))
            fail(path, field,
                 "give either one call (target, operation, arguments) or \"" + calls->name + "\", not both");
        auto* list = std::get<std::vector<ButtonCall>*>(calls->ref);
        // The list gets its final size before bind_call queues a pointer to the element's target.
        list->assign(1, ButtonCall{});
        // Passing the type name as `at` makes errors read "Type.operation", matching the file,
        // where the list's own name does not appear.
        bind_call(path, type_name, (*list)[0], one_call);
    }
}

// Looks at the value already stored in the field. It covers float, Vec2 and Vec3, the latter two
// part by part; a limit on a field of another kind has no effect.
void Builder::check_limit(const std::string& path, const std::string& field, FieldRef ref, FieldLimit limit) const {
    if (auto* f = std::get_if<float*>(&ref)) need_within(path, field, limit, std::span(*f, 1));
    if (auto* v = std::get_if<Vec2*>(&ref)) need_within(path, field, limit, std::array{(*v)->x, (*v)->y});
    if (auto* v = std::get_if<Vec3*>(&ref)) need_within(path, field, limit, std::array{(*v)->x, (*v)->y, (*v)->z});
}

// Joins several lambdas into one callable, and overload resolution picks the one that fits the
// argument. The using declaration is needed because calls to operator() inherited from several
// bases would otherwise be ambiguous.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
// Lets `Overloaded{...}` deduce its types from the lambdas, whose types cannot be written out.
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

void Builder::bind_arguments(const std::string& path, const std::string& field, std::vector<OpArg>* p, const json& v) {
    if (!v.is_array()) fail(path, field, "wrong type: expected an array");
    // Sized at once, so the deferred steps can store their result by index.
    p->assign(v.size(), OpArg{});
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& e = v[i];
        std::int32_t n;
        // The order of the tests decides the stored type. 5 becomes an int32, 5.0 a float, and
        // 3000000000, too large for an int32, falls to the next branch and becomes a float.
        // {"float": 5} exists to pass a whole number as a float.
        if (parse_int32(e, n)) {
            (*p)[i] = n;
        } else if (e.is_number()) {
            (*p)[i] = e.get<float>();
        } else if (e.is_string()) {
            (*p)[i] = e.get<std::string>();
        } else if (e.is_object() && e.size() == 1 && e.contains("float") && e["float"].is_number()) {
            (*p)[i] = e["float"].get<float>();
        } else if (e.is_object() && e.size() == 1 && e.contains("object")) {
            // `p` and `i` are captured by value, since the loop is long over when this runs. The
            // element is looked up again through `p` at that time.
            deferred_.push_back(Deferred{path, field, e["object"], [p, i](Builder& b, const Deferred& d) {
                                             (*p)[i] = b.resolve_object(d.object, d.field, d.value);
                                         }});
        } else if (e.is_object() && e.size() == 1 && e.contains("component")) {
            deferred_.push_back(Deferred{path, field, e["component"], [p, i](Builder& b, const Deferred& d) {
                                             (*p)[i] = b.resolve_component(d.object, d.field, d.value,
                                                                           type_id_of<Component>());
                                         }});
        } else {
            fail(path, field,
                 "wrong type: expected arguments: numbers, texts, {\"float\": x}, {\"object\": path} or "
                 "{\"component\": path}");
        }
    }
}

// One call: {"target", "operation", "arguments"}; `at` names it in errors.
void Builder::bind_call(const std::string& path, const std::string& at, ButtonCall& call, const json& e) {
    // The operation is required; a missing target or missing arguments leave that part of `call`
    // as it was. The operation name is only stored here, not checked against the target.
    if (!e.is_object()) fail(path, at, "wrong type: expected {\"target\", \"operation\", \"arguments\"}");
    for (const auto& item : e.items())
        if (item.key() != "target" && item.key() != "operation" && item.key() != "arguments")
            fail(path, at + "." + item.key(), "unknown field");
    if (!e.contains("operation") || !e["operation"].is_string())
        fail(path, at + ".operation", "wrong type: expected an operation name");
    call.operation = e["operation"].get<std::string>();
    if (e.contains("target")) {
        // Points into `call`, so the vector holding the call must not grow before resolve. Both
        // callers give it its final size first.
        ComponentHandle* h = &call.target;
        deferred_.push_back(Deferred{path, at + ".target", e["target"], [h](Builder& b, const Deferred& d) {
                                         *h = b.resolve_component(d.object, d.field, d.value, type_id_of<Component>());
                                     }});
    }
    if (e.contains("arguments")) bind_arguments(path, at + ".arguments", &call.arguments, e["arguments"]);
}

void Builder::bind_field(const std::string& path, const std::string& field, FieldRef ref, const json& v) {
    // Throws through fail, so the lambdas below need no return after calling it.
    auto wrong = [&](std::string_view expected) { fail(path, field, "wrong type: expected " + std::string(expected)); };
    auto need_array = [&]() {
        if (!v.is_array()) wrong("an array");
    };
    // References are applied after the whole file is built.
    auto later = [&](std::function<void(Builder&, const Deferred&)> apply) {
        deferred_.push_back(Deferred{path, field, v, std::move(apply)});
    };
    // One lambda per kind of field. A kind that none of them accepts does not compile, so a new
    // alternative in FieldRef needs its own lambda here.
    std::visit(Overloaded{
                   [&](std::int32_t* p) {
                       if (!parse_int32(v, *p)) wrong("a 32-bit whole number");
                   },
                   [&](float* p) {
                       if (!v.is_number()) wrong("a number");
                       *p = v.get<float>();
                   },
                   [&](double* p) {
                       if (!v.is_number()) wrong("a number");
                       *p = v.get<double>();
                   },
                   [&](bool* p) {
                       if (!v.is_boolean()) wrong("true or false");
                       *p = v.get<bool>();
                   },
                   [&](std::string* p) {
                       if (!v.is_string()) wrong("a text");
                       *p = v.get<std::string>();
                   },
                   [&](EnumField e) {
                       if (!v.is_string()) wrong("one of " + spelled_out(e.names));
                       const std::string name = v.get<std::string>();
                       const auto it = std::find(e.names.begin(), e.names.end(), name);
                       if (it == e.names.end())
                           fail(path, field, "unknown name \"" + name + "\" (expected " + spelled_out(e.names) + ")");
                       // The position in `names` is what gets stored: with "box", "sphere" and
                       // "cone", the text "cone" stores 2. Reordering the names changes the value
                       // a file produces.
                       e.set(e.field, static_cast<std::size_t>(it - e.names.begin()));
                   },
                   [&](Vec2* p) {
                       float a[2];
                       if (!parse_vec(v, 2, a)) wrong("[x, y]");
                       *p = {a[0], a[1]};
                   },
                   [&](Vec3* p) {
                       float a[3];
                       if (!parse_vec(v, 3, a)) wrong("[x, y, z]");
                       *p = {a[0], a[1], a[2]};
                   },
                   [&](Quat* p) {
                       if (!parse_quat(v, *p)) wrong("Euler degrees [x, y, z] or [x, y, z, w]");
                   },
                   [&](Color* p) {
                       if (!parse_color(v, *p)) wrong("a colour [r, g, b, a] or \"#rrggbb\"");
                   },
                   [&](Object** p) {
                       later([p](Builder& b, const Deferred& d) { *p = b.resolve_object(d.object, d.field, d.value); });
                   },
                   [&](const Template** p) { *p = resolve_template(path, field, v); },
                   [&](const Sprite** p) { *p = resolve_sprite(path, field, v); },
                   [&](const AudioClip** p) { *p = resolve_clip(path, field, v); },
                   [&](HandleField h) {
                       later([h](Builder& b, const Deferred& d) {
                           *h.handle = b.resolve_component(d.object, d.field, d.value, h.expected);
                       });
                   },
                   [&](std::vector<std::int32_t>* p) {
                       need_array();
                       p->assign(v.size(), 0);
                       for (std::size_t i = 0; i < v.size(); ++i)
                           if (!parse_int32(v[i], (*p)[i])) wrong("an array of 32-bit whole numbers");
                   },
                   [&](std::vector<float>* p) {
                       need_array();
                       // The list in the file replaces what the component held before; it is not
                       // appended to it.
                       p->clear();
                       for (const json& e : v) {
                           if (!e.is_number()) wrong("an array of numbers");
                           p->push_back(e.get<float>());
                       }
                   },
                   [&](std::vector<std::string>* p) {
                       need_array();
                       p->clear();
                       for (const json& e : v) {
                           if (!e.is_string()) wrong("an array of texts");
                           p->push_back(e.get<std::string>());
                       }
                   },
                   [&](std::vector<Object*>* p) {
                       // Checked now, so the deferred step can index `d.value` as an array.
                       need_array();
                       // The length is fixed here with null entries, and the deferred step fills
                       // them by index, which keeps the file's order.
                       p->assign(v.size(), nullptr);
                       later([p](Builder& b, const Deferred& d) {
                           for (std::size_t i = 0; i < d.value.size(); ++i)
                               (*p)[i] = b.resolve_object(d.object, d.field, d.value[i]);
                       });
                   },
                   [&](std::vector<const Template*>* p) {
                       need_array();
                       // Assets come from the library and not from the objects being built, so
                       // they are looked up at once. A null in the file stays in the list as a
                       // null pointer, so positions still match the file.
                       p->clear();
                       for (const json& e : v) p->push_back(resolve_template(path, field, e));
                   },
                   [&](std::vector<const Sprite*>* p) {
                       need_array();
                       p->clear();
                       for (const json& e : v) p->push_back(resolve_sprite(path, field, e));
                   },
                   [&](std::vector<const AudioClip*>* p) {
                       need_array();
                       p->clear();
                       for (const json& e : v) p->push_back(resolve_clip(path, field, e));
                   },
                   [&](HandleArrayField h) {
                       need_array();
                       // The vector is reached only through the field's own resize and at
                       // functions, so this lambda does not need to know its element type.
                       h.resize(h.vec, v.size());
                       later([h](Builder& b, const Deferred& d) {
                           for (std::size_t i = 0; i < d.value.size(); ++i)
                               h.at(h.vec, i) = b.resolve_component(d.object, d.field, d.value[i], h.expected);
                       });
                   },
                   [&](SharedArray<std::int32_t>* p) {
                       need_array();
                       // Values are gathered in a plain vector first and handed over in one piece,
                       // so a bad element leaves the field's array as it was.
                       std::vector<std::int32_t> vals(v.size());
                       for (std::size_t i = 0; i < v.size(); ++i)
                           if (!parse_int32(v[i], vals[i])) wrong("an array of 32-bit whole numbers");
                       *p = SharedArray<std::int32_t>::from(std::move(vals));
                   },
                   [&](SharedArray<float>* p) {
                       need_array();
                       std::vector<float> vals;
                       for (const json& e : v) {
                           if (!e.is_number()) wrong("an array of numbers");
                           vals.push_back(e.get<float>());
                       }
                       *p = SharedArray<float>::from(std::move(vals));
                   },
                   [&](SharedArray<Object*>* p) {
                       need_array();
                       *p = SharedArray<Object*>::make(v.size(), nullptr);
                       later([p](Builder& b, const Deferred& d) {
                           for (std::size_t i = 0; i < d.value.size(); ++i)
                               (*p)[i] = b.resolve_object(d.object, d.field, d.value[i]);
                       });
                   },
                   [&](std::vector<OpArg>* p) { bind_arguments(path, field, p, v); },
                   [&](std::vector<ButtonCall>* p) {
                       need_array();
                       // The full size is set before the first bind_call, which queues pointers
                       // into these elements. Adding them one by one could move the earlier ones
                       // and leave those pointers dangling.
                       p->assign(v.size(), ButtonCall{});
                       for (std::size_t i = 0; i < v.size(); ++i)
                           bind_call(path, field + "[" + std::to_string(i) + "]", (*p)[i], v[i]);
                   },
                   [&](AdHandleField) { fail(path, field, "an ad handle is set by code, not by scene data"); },
               },
               ref);
}

void Builder::resolve() {
    // The queued steps only look things up and write results. None may add to deferred_, because
    // growing the vector would invalidate this loop.
    for (const Deferred& d : deferred_) d.apply(*this, d);
    deferred_.clear();
}

Object* Builder::resolve_object(const std::string& path, const std::string& field, const json& v) {
    // null is a valid empty reference, while a path that matches nothing is an error.
    if (v.is_null()) return nullptr;
    if (!v.is_string()) fail(path, field, "wrong type: expected an object path or null");
    auto it = by_path_.find(v.get<std::string>());
    if (it == by_path_.end()) fail(path, field, "no object at \"" + v.get<std::string>() + "\"");
    return it->second;
}

ComponentHandle Builder::resolve_component(const std::string& path, const std::string& field, const json& v,
                                           TypeId expected) {
    if (v.is_null()) return {};
    if (!v.is_string()) fail(path, field, "wrong type: expected \"path:Type\" or null");
    const std::string ref = v.get<std::string>();
    // Splits at the last colon: "Canvas/Attack:InstantiatePlayer" gives the path "Canvas/Attack"
    // and the type "InstantiatePlayer". Without a colon the whole text is the path and the type
    // name stays empty.
    const std::size_t colon = ref.rfind(':');
    const std::string obj_path = colon == std::string::npos ? ref : ref.substr(0, colon);
    const std::string type_name = colon == std::string::npos ? std::string() : ref.substr(colon + 1);
    auto it = by_path_.find(obj_path);
    if (it == by_path_.end()) fail(path, field, "no object at \"" + obj_path + "\"");
    // The id of Component itself stands for a field that takes any component type.
    const bool any = expected == type_id_of<Component>();
    // With a type name, only components of that name count, and the first one must have the
    // expected type or the load fails. Without one, the first component of the expected type is
    // taken, or simply the first if any will do. Types are compared for equality, so a type
    // derived from the expected one does not match.
    for (Component* c : it->second->components()) {
        if (!type_name.empty() && c->type_name() != type_name) continue;
        if (!any && c->type_id() != expected) {
            if (!type_name.empty())
                fail(path, field, "wrong type: \"" + ref + "\" is not the component this field takes");
            continue;
        }
        return ComponentHandle(c);
    }
    fail(path, field, "no such component at \"" + ref + "\"");
}

const Template* Builder::resolve_template(const std::string& path, const std::string& field, const json& v) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) fail(path, field, "wrong type: expected a template name or null");
    const Template* t = assets_.find_template(v.get<std::string>());
    // A name the library does not know fails the load; only an explicit null gives an empty
    // reference. Sprites and clips below follow the same rule.
    if (!t) fail(path, field, "no template named \"" + v.get<std::string>() + "\"");
    return t;
}

const Sprite* Builder::resolve_sprite(const std::string& path, const std::string& field, const json& v) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) fail(path, field, "wrong type: expected a sprite name or null");
    const Sprite* s = assets_.find_sprite(v.get<std::string>());
    if (!s) fail(path, field, "no sprite named \"" + v.get<std::string>() + "\"");
    return s;
}

const AudioClip* Builder::resolve_clip(const std::string& path, const std::string& field, const json& v) {
    if (v.is_null()) return nullptr;
    if (!v.is_string()) fail(path, field, "wrong type: expected a clip name or null");
    const AudioClip* c = assets_.find_clip(v.get<std::string>());
    if (!c) fail(path, field, "no audio clip named \"" + v.get<std::string>() + "\"");
    return c;
}

}  // namespace

// Returns nothing on success. On an error, objects built before it remain in `scene`, so the
// caller has to deal with a partly built scene.
std::optional<LoadError> build_scene_objects(SceneImpl& scene, const SceneDef& scene_def) {
    Builder b(scene, scene_def.file);
    try {
        // Top-level objects are siblings too, so one set is shared by the whole loop.
        std::set<std::string> names;
        for (const json& o : scene_def.objects) b.build(o, nullptr, "", names);
        // Runs after the loop, so the first top-level object can refer to one in the last.
        b.resolve();
    } catch (const Failure& f) {
        return f.error;
    } catch (const json::exception& e) {
        // Catches what the JSON library throws itself. No object or field is known at this point,
        // so only the file is named.
        return LoadError{scene_def.file, "", "", e.what()};
    }
    return std::nullopt;
}

// The template's root is built without a parent, so paths inside the template start with the
// root's own name.
std::optional<LoadError> build_template_copy(SceneImpl& scene, const Template& t, Object*& root) {
    Builder b(scene, t.file);
    try {
        std::set<std::string> names;
        // `root` is set once the tree is built, before references are resolved. After an error in
        // build it keeps the caller's value; after an error in resolve it points at the copy
        // already in the scene.
        root = &b.build(t.root, nullptr, "", names);
        b.resolve();
    } catch (const Failure& f) {
        return f.error;
    } catch (const json::exception& e) {
        return LoadError{t.file, "", "", e.what()};
    }
    return std::nullopt;
}

// Reads the position straight from the template's data without building anything. A missing or
// malformed position gives a default Vec3 and no error; the error appears when a copy is built.
Vec3 template_root_position(const Template& t) {
    float v[3];
    if (t.root.contains("position") && parse_vec(t.root["position"], 3, v)) return {v[0], v[1], v[2]};
    return {};
}

// Accepts both rotation forms through parse_quat, as build does, and falls back to the identity
// when there is none it can read.
Quat template_root_rotation(const Template& t) {
    Quat q;
    if (t.root.contains("rotation") && parse_quat(t.root["rotation"], q)) return q;
    return Quat::identity();
}

}  // namespace ga
