/*
 * Builds each template once, as real objects in a private scene, and makes further instances by
 * copying those objects instead of reading the template data again. The first request for a
 * template records its objects, components and field references in building order. A copy then
 * creates all objects and components before it fills any field, so that a reference to any part of
 * the template can be pointed at the matching part of the copy. The scratch vectors are shared
 * between calls, so one copy has to finish before the next starts.
 */
#include "engine/core/prototypes.hpp"

#include <cstdlib>
#include <type_traits>

#include "engine/core/engine.hpp"
#include "engine/core/scene_impl.hpp"
#include "engine/core/scene_loader.hpp"

namespace ga {

namespace {

// Appends a reference to each visited field and drops its name. Since it never clears the vector,
// the fields of many components can be gathered one after another in the same one.
class RefCollector final : public FieldVisitor {
public:
    explicit RefCollector(std::vector<FieldRef>& out) : out_(out) {}
    void visit(std::string_view /*name*/, FieldRef field) override { out_.push_back(field); }

private:
    std::vector<FieldRef>& out_;
};

// Where a field lives, and the same field of another component of the same
// type, `delta` bytes away.
char* address_of(const FieldRef& ref) {
    // For an array of handles this is the address of the array object itself, not of its elements,
    // which lie elsewhere and say nothing about the component's layout.
    return std::visit(
        [](auto r) -> char* {
            using Ref = decltype(r);
            if constexpr (std::is_same_v<Ref, HandleField>) {
                return reinterpret_cast<char*>(r.handle);
            } else if constexpr (std::is_same_v<Ref, HandleArrayField>) {
                return static_cast<char*>(r.vec);
            } else if constexpr (std::is_same_v<Ref, EnumField> || std::is_same_v<Ref, AdHandleField>) {
                return static_cast<char*>(r.field);
            } else {
                return reinterpret_cast<char*>(r);
            }
        },
        ref);
}

// Shifts only the pointer to the data. Any accessors held in the reference stay as they are, which
// fits because the target component is of the same type.
FieldRef moved_by(const FieldRef& ref, std::ptrdiff_t delta) {
    return std::visit(
        [delta](auto r) -> FieldRef {
            using Ref = decltype(r);
            if constexpr (std::is_same_v<Ref, HandleField>) {
                r.handle = reinterpret_cast<ComponentHandle*>(reinterpret_cast<char*>(r.handle) + delta);
            } else if constexpr (std::is_same_v<Ref, HandleArrayField>) {
                r.vec = static_cast<char*>(r.vec) + delta;
            } else if constexpr (std::is_same_v<Ref, EnumField> || std::is_same_v<Ref, AdHandleField>) {
                r.field = static_cast<char*>(r.field) + delta;
            } else {
                r = reinterpret_cast<Ref>(reinterpret_cast<char*>(r) + delta);
            }
            return r;
        },
        ref);
}

// Field kinds a copy takes over as they are: nothing in them can point into
// the template.
template <class Ref>
constexpr bool IsPlainField =
    std::is_same_v<Ref, std::int32_t*> || std::is_same_v<Ref, float*> || std::is_same_v<Ref, double*> ||
    std::is_same_v<Ref, bool*> || std::is_same_v<Ref, std::string*> || std::is_same_v<Ref, Vec2*> ||
    std::is_same_v<Ref, Vec3*> || std::is_same_v<Ref, Quat*> || std::is_same_v<Ref, Color*> ||
    std::is_same_v<Ref, const Template**> || std::is_same_v<Ref, const Sprite**> ||
    std::is_same_v<Ref, const AudioClip**> || std::is_same_v<Ref, std::vector<std::int32_t>*> ||
    std::is_same_v<Ref, std::vector<float>*> || std::is_same_v<Ref, std::vector<std::string>*> ||
    std::is_same_v<Ref, std::vector<const Template*>*> || std::is_same_v<Ref, std::vector<const Sprite*>*> ||
    std::is_same_v<Ref, std::vector<const AudioClip*>*>;

// Byte offset between two components, negative when `to` lies lower in memory. With components at
// 1000 and 1400 it is 400, so a field at 1016 in the first is expected at 1416 in the second.
std::ptrdiff_t distance(const Component& from, const Component& to) {
    return reinterpret_cast<const char*>(&to) - reinterpret_cast<const char*>(&from);
}

}  // namespace

// One built template with the tables a copy works from. The field references and map keys are
// addresses inside the prototype's own objects, so those must stay in place for as long as this
// record is used.
struct TemplatePrototypes::Prototype {
    std::string error;  // empty when built
    // Null when the build failed; copy(), position() and rotation() test this rather than the
    // error text.
    Object* root = nullptr;
    // The prototype's objects in building order (each before its children),
    // with the index of their parent (-1: the root).
    struct Node {
        const Object* object;
        std::int32_t parent;
    };
    // A parent's index is lower than its child's, which lets copy() look up the parent it has just
    // made.
    std::vector<Node> nodes;
    // Every component in building order, with its node.
    struct Part {
        Component* component;
        const ComponentType* type;
        std::uint32_t node;
        // The part's slice of `fields`: if the first part has 3 fields and the second 2, the
        // second starts at 3 and the next at 5.
        std::uint32_t first_field;
        std::uint32_t field_count;
        // Whether every field of the part sits inside the component, at the
        // same place in every component of its type: then a copy's fields
        // are found from the prototype's without asking the copy. Settled by
        // the first copy.
        enum class Fields : std::uint8_t { unchecked, in_place, ask } fields = Fields::unchecked;
    };
    std::vector<Part> parts;
    std::vector<FieldRef> fields;  // every part's fields, part after part
    // These two maps decide whether a reference points inside the template: whatever is not a key
    // here is outside it.
    std::unordered_map<const Object*, std::uint32_t> node_of;
    std::unordered_map<const Component*, std::uint32_t> part_of;
};

// The building flag also keeps Object::add_component_of from activating components in this scene.
TemplatePrototypes::TemplatePrototypes(Engine& engine)
    : engine_(engine), scene_(std::make_unique<SceneImpl>(engine, "templates", -1, SceneImpl::Worlds::none)) {
    // Prototypes take no steps, ever.
    scene_->set_building(true);
}

// Defined here because destroying the prototypes needs the complete Prototype type, which only
// this file has.
TemplatePrototypes::~TemplatePrototypes() = default;

// Entries are keyed by the template's address and never rebuilt here, so a later change to the
// template's data does not show. A failed build is kept as well, and its error is given again
// without another try.
TemplatePrototypes::Prototype& TemplatePrototypes::prototype(const Template& t) {
    auto [it, added] = built_.try_emplace(&t);
    if (!added) return *it->second;
    it->second = std::make_unique<Prototype>();
    // Refers to the heap object rather than the map entry, so it stays valid if the map grows.
    Prototype& p = *it->second;
    Object* root = nullptr;
    if (auto err = build_template_copy(*scene_, t, root)) {
        p.error = err->line();
        return p;
    }
    if (root == nullptr) {
        p.error = "instantiate: " + t.name + " made nothing";
        return p;
    }
    p.root = root;
    const ComponentRegistry& registry = engine_.registry();
    // Visits an object, then its components, then its children. For a root A with children B and
    // D, and C under B, the nodes are A, B, C, D with parents -1, 0, 1, 0. The parts therefore
    // come out sorted by node, which copy() depends on.
    auto walk = [&](auto& self, const Object& o, std::int32_t parent) -> void {
        const auto index = static_cast<std::uint32_t>(p.nodes.size());
        p.nodes.push_back({&o, parent});
        p.node_of.emplace(&o, index);
        for (Component* c : o.components()) {
            const ComponentType* type = registry.find(c->type_name());
            if (type == nullptr) std::abort();  // built by the registry a moment ago
            // Taken before the visit, so the growth of `fields` afterwards is this component's
            // field count.
            const auto first = static_cast<std::uint32_t>(p.fields.size());
            RefCollector refs(p.fields);
            c->visit_fields(refs);
            p.part_of.emplace(c, static_cast<std::uint32_t>(p.parts.size()));
            p.parts.push_back({c, type, index, first, static_cast<std::uint32_t>(p.fields.size()) - first});
        }
        for (const Object* child : o.children()) self(self, *child, static_cast<std::int32_t>(index));
    };
    walk(walk, *root, -1);
    return p;
}

// Empties no earlier result and costs little when repeated: the first call builds, later ones
// return the stored error, which is empty on success.
const std::string& TemplatePrototypes::build(const Template& t) { return prototype(t).error; }

// The prototype's root has no parent, so its local position is also its world position. If the
// build failed, the value comes from the template data instead.
Vec3 TemplatePrototypes::position(const Template& t) {
    const Prototype& p = prototype(t);
    return p.root ? p.root->local_position() : template_root_position(t);
}

Quat TemplatePrototypes::rotation(const Template& t) {
    const Prototype& p = prototype(t);
    return p.root ? p.root->local_rotation() : template_root_rotation(t);
}

// Returns the new root, or null with `error` set when the prototype could not be built; on success
// `error` is left untouched.
Object* TemplatePrototypes::copy(SceneImpl& scene, const Template& t, std::string& error) {
    Prototype& p = prototype(t);
    if (!p.root) {
        error = p.error;
        return nullptr;
    }
    std::vector<Object*>& objects = copied_objects_;
    std::vector<Component*>& components = copied_components_;
    // Filled by index, in step with the prototype's nodes and parts, so that an index found in
    // node_of or part_of leads straight to the copy's counterpart.
    objects.assign(p.nodes.size(), nullptr);
    components.assign(p.parts.size(), nullptr);

    // Objects and components first, in the order the data would build them.
    std::size_t part = 0;
    for (std::size_t i = 0; i < p.nodes.size(); ++i) {
        const Object& from = *p.nodes[i].object;
        Object* parent = p.nodes[i].parent < 0 ? nullptr : objects[static_cast<std::size_t>(p.nodes[i].parent)];
        // Takes the object's own flag, not its state in the hierarchy, which depends on where the
        // copy stands.
        Object& o = scene.new_object(from.name(), parent, from.active_self());
        o.set_tag(from.tag());
        o.set_local_position(from.local_position());
        o.set_local_rotation(from.local_rotation());
        o.set_local_scale(from.local_scale());
        objects[i] = &o;
        // One cursor runs through all parts, as they are sorted by node: for parts on nodes 0, 0
        // and 2, node 0 takes two, node 1 none and node 2 the last.
        for (; part < p.parts.size() && p.parts[part].node == i; ++part) {
            Component& c = scene.new_component(o, *p.parts[part].type);
            c.set_enabled(p.parts[part].component->enabled());
            components[part] = &c;
        }
    }

    // Then every field; references inside the template go to the copy's own.
    auto object_for = [&](Object* from) -> Object* {
        // A reference to an object outside the template becomes null instead of tying the copy to
        // the private scene.
        if (from == nullptr) return nullptr;
        auto it = p.node_of.find(from);
        return it == p.node_of.end() ? nullptr : objects[it->second];
    };
    auto handle_for = [&](const ComponentHandle& from) -> ComponentHandle {
        Component* c = from.get();
        if (c == nullptr) return {};
        auto it = p.part_of.find(c);
        return it == p.part_of.end() ? ComponentHandle{} : ComponentHandle(components[it->second]);
    };
    // Works in place on arguments already copied over, which at that point still refer to the
    // prototype's objects.
    auto remap_arguments = [&](std::vector<OpArg>& args) {
        for (OpArg& arg : args) {
            if (auto* o = std::get_if<Object*>(&arg)) *o = object_for(*o);
            if (auto* h = std::get_if<ComponentHandle>(&arg)) *h = handle_for(*h);
        }
    };
    std::vector<FieldRef>& to_fields = copied_fields_;
    using Fields = Prototype::Part::Fields;
    for (std::size_t k = 0; k < p.parts.size(); ++k) {
        Prototype::Part& from = p.parts[k];
        // Worked out for each pair, as components are separate objects with no fixed spacing.
        const std::ptrdiff_t delta = distance(*from.component, *components[k]);
        to_fields.clear();
        // The fast path: the copy's fields follow from the prototype's by adding the offset, with
        // no visit to the component.
        if (from.fields == Fields::in_place) {
            for (std::size_t f = 0; f < from.field_count; ++f)
                to_fields.push_back(moved_by(p.fields[from.first_field + f], delta));
        } else {
            RefCollector refs(to_fields);
            components[k]->visit_fields(refs);
            // A type lists the same fields for every one of its components.
            if (to_fields.size() != from.field_count) std::abort();
            if (from.fields == Fields::unchecked) {
                // Assumed until one field disagrees. A field kept outside the component, say in
                // memory it allocated, does not move by the same offset, so that type of part is
                // visited again on every copy. The answer is stored in the prototype and not
                // checked again.
                from.fields = Fields::in_place;
                for (std::size_t f = 0; f < from.field_count; ++f)
                    if (address_of(to_fields[f]) != address_of(p.fields[from.first_field + f]) + delta)
                        from.fields = Fields::ask;
            }
        }
        for (std::size_t f = 0; f < to_fields.size(); ++f) {
            const FieldRef& src = p.fields[from.first_field + f];
            std::visit(
                [&](auto to) {
                    using Ref = decltype(to);
                    // Fields are paired by position, so both sides must hold the same kind; a
                    // mismatch means the visits disagreed, and going on would write through the
                    // wrong type.
                    const Ref* from_ref = std::get_if<Ref>(&src);
                    if (from_ref == nullptr) std::abort();
                    const Ref in = *from_ref;
                    if constexpr (std::is_same_v<Ref, Object**>) {
                        *to = object_for(*in);
                    } else if constexpr (std::is_same_v<Ref, HandleField>) {
                        *to.handle = handle_for(*in.handle);
                    } else if constexpr (std::is_same_v<Ref, HandleArrayField>) {
                        // The element type is not known here, so size and elements go through the
                        // field's own accessors. Handles that lead outside the template become
                        // empty but keep their place, so indices still match.
                        const std::size_t n = in.size(in.vec);
                        to.resize(to.vec, n);
                        for (std::size_t i = 0; i < n; ++i) to.at(to.vec, i) = handle_for(in.at(in.vec, i));
                    } else if constexpr (std::is_same_v<Ref, EnumField>) {
                        to.set(to.field, in.get(in.field));
                    } else if constexpr (std::is_same_v<Ref, AdHandleField>) {
                        // Set by code only, never in a template: a copy starts with no ad.
                    } else if constexpr (std::is_same_v<Ref, std::vector<Object*>*>) {
                        // The length is kept even where entries turn null, so positions in the
                        // list keep their meaning.
                        to->resize(in->size());
                        for (std::size_t i = 0; i < in->size(); ++i) (*to)[i] = object_for((*in)[i]);
                    } else if constexpr (std::is_same_v<Ref, SharedArray<Object*>*>) {
                        // Each copy shares its arrays with nobody else.
                        if (!in->is_set()) {
                            *to = {};
                        } else {
                            *to = SharedArray<Object*>::make(in->size(), nullptr);
                            // Entries are remapped one by one into the new array, since copying
                            // the shared array itself would leave the copy tied to the
                            // prototype's.
                            for (std::size_t i = 0; i < in->size(); ++i) (*to)[i] = object_for((*in)[i]);
                        }
                    } else if constexpr (std::is_same_v<Ref, SharedArray<std::int32_t>*> ||
                                         std::is_same_v<Ref, SharedArray<float>*>) {
                        using Array = std::remove_pointer_t<Ref>;
                        *to = in->is_set() ? Array::from(in->vec()) : Array{};
                    } else if constexpr (std::is_same_v<Ref, std::vector<OpArg>*>) {
                        *to = *in;
                        // The plain assignment above brings over pointers into the prototype,
                        // which this replaces with the copy's own.
                        remap_arguments(*to);
                    } else if constexpr (std::is_same_v<Ref, std::vector<ButtonCall>*>) {
                        *to = *in;
                        // Both the target and the arguments can refer into the template, so each
                        // call needs both remapped.
                        for (ButtonCall& call : *to) {
                            call.target = handle_for(call.target);
                            remap_arguments(call.arguments);
                        }
                    } else {
                        // Values, and assets (shared by every copy). A field
                        // kind that can refer into the template needs a
                        // branch of its own above.
                        static_assert(IsPlainField<Ref>, "say how a template copy carries this kind of field");
                        *to = *in;
                    }
                },
                to_fields[f]);
        }
    }
    // Node 0 is the root, and it exists because a prototype with no root returned early.
    return objects.front();
}

}  // namespace ga
