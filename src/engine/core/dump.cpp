/*
 * Turns an object into JSON by sending a visitor through the fields of its components. dump_object
 * writes the object's own data, groups the components by type and hands each one a DumpVisitor
 * that shares the same writer. The visitor picks a form by field type, and references become names
 * or paths, so the output holds no addresses. Since everything goes to one writer in sequence,
 * each key must be followed by exactly one value, which is why absent things are written as null
 * instead of being skipped.
 */
#include "engine/core/dump.hpp"

#include <map>

#include "engine/core/assets.hpp"
#include "engine/core/json_writer.hpp"
#include "engine/core/ui_layout.hpp"
#include "platform/fields.hpp"
#include "platform/objects.hpp"

namespace ga {

namespace {

// Joins several lambdas into one callable whose overloads std::visit chooses from by the type
// held. A variant alternative that no lambda accepts fails to compile, so a new field type cannot
// be forgotten here.
template <class... F>
struct Overloaded : F... {
    using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

void write_vec(JsonWriter& w, const Vec3& v) { w.begin_array().value(v.x).value(v.y).value(v.z).end_array(); }

// The pointer is followed without a check for a destroyed object, so a non-null one must still be
// alive. Handles, in contrast, are looked up first.
void write_object_ref(JsonWriter& w, const Object* o) {
    if (o) w.value(o->path());
    else
        w.null();
}

// Written as the object's path, a colon and the type name. Two components of one type on the same
// object therefore read the same. A handle that no longer finds its component becomes null.
void write_handle(JsonWriter& w, const ComponentHandle& h) {
    const Component* c = h.get();
    if (c) w.value(c->object().path() + ":" + std::string(c->type_name()));
    else
        w.null();
}

// Works for any asset type with a name; only the name is written, not the content.
template <class A>
void write_asset(JsonWriter& w, const A* a) {
    if (a) w.value(a->name);
    else
        w.null();
}

// Expects the writer to be inside an open object, since it adds keys to it and neither opens nor
// closes that object.
class DumpVisitor final : public FieldVisitor {
public:
    explicit DumpVisitor(JsonWriter& w) : w_(w) {}
    void visit(std::string_view name, FieldRef field) override {
        // Button calls come before the shared key(name) below because write_calls chooses its own
        // keys; a key already written would be left without a value.
        if (auto* calls = std::get_if<std::vector<ButtonCall>*>(&field)) {
            write_calls(name, **calls);
            return;
        }
        w_.key(name);
        std::visit(
            Overloaded{
                [&](std::int32_t* p) { w_.value(*p); },
                [&](float* p) { w_.value(*p); },
                [&](double* p) { w_.value(*p); },
                [&](bool* p) { w_.value(*p); },
                [&](std::string* p) { w_.value(std::string_view(*p)); },
                [&](EnumField e) {
                    // The enum is read as an index into its names. With three names, index 3 or
                    // above has no name and gives null instead of a read past the end.
                    const std::size_t i = e.get(e.field);
                    if (i < e.names.size()) w_.value(e.names[i]);
                    else
                        w_.null();
                },
                [&](Vec2* p) { w_.begin_array().value(p->x).value(p->y).end_array(); },
                [&](Vec3* p) { write_vec(w_, *p); },
                [&](Quat* p) { w_.begin_array().value(p->x).value(p->y).value(p->z).value(p->w).end_array(); },
                [&](Color* p) { w_.begin_array().value(p->r).value(p->g).value(p->b).value(p->a).end_array(); },
                [&](Object** p) { write_object_ref(w_, *p); },
                [&](const Template** p) { write_asset(w_, *p); },
                [&](const Sprite** p) { write_asset(w_, *p); },
                [&](const AudioClip** p) { write_asset(w_, *p); },
                [&](HandleField h) { write_handle(w_, *h.handle); },
                [&](std::vector<std::int32_t>* p) { array(*p, [&](std::int32_t v) { w_.value(v); }); },
                [&](std::vector<float>* p) { array(*p, [&](float v) { w_.value(v); }); },
                [&](std::vector<std::string>* p) {
                    array(*p, [&](const std::string& v) { w_.value(std::string_view(v)); });
                },
                [&](std::vector<Object*>* p) { array(*p, [&](const Object* o) { write_object_ref(w_, o); }); },
                [&](std::vector<const Template*>* p) { array(*p, [&](const Template* a) { write_asset(w_, a); }); },
                [&](std::vector<const Sprite*>* p) { array(*p, [&](const Sprite* a) { write_asset(w_, a); }); },
                [&](std::vector<const AudioClip*>* p) { array(*p, [&](const AudioClip* a) { write_asset(w_, a); }); },
                [&](HandleArrayField h) {
                    // The element type is hidden behind the field's size and at functions, so this
                    // cannot go through array() and counts by index.
                    w_.begin_array();
                    for (std::size_t i = 0; i < h.size(h.vec); ++i) write_handle(w_, h.at(h.vec, i));
                    w_.end_array();
                },
                [&](SharedArray<std::int32_t>* p) { shared(*p, [&](std::int32_t v) { w_.value(v); }); },
                [&](SharedArray<float>* p) { shared(*p, [&](float v) { w_.value(v); }); },
                [&](SharedArray<Object*>* p) { shared(*p, [&](const Object* o) { write_object_ref(w_, o); }); },
                [&](std::vector<OpArg>* p) { write_arguments(*p); },
                [&](std::vector<ButtonCall>*) {},  // written above
                [&](AdHandleField a) {
                    if (const std::string* id = a.id(a.field)) w_.value(std::string_view(*id));
                    else
                        w_.null();
                },
            },
            field);
    }

private:
    // Arguments are written as bare values in call order. Their types are not recorded: an object
    // and a string holding its path look alike.
    void write_arguments(const std::vector<OpArg>& args) {
        w_.begin_array();
        for (const OpArg& a : args) {
            std::visit(Overloaded{[&](std::int32_t v) { w_.value(v); }, [&](float v) { w_.value(v); },
                                  [&](const std::string& v) { w_.value(std::string_view(v)); },
                                  [&](Object* o) { write_object_ref(w_, o); },
                                  [&](const ComponentHandle& h) { write_handle(w_, h); }},
                       a);
        }
        w_.end_array();
    }
    // Adds three keys to whatever object is open: the component itself for a single call, or an
    // object of its own for each call in a list.
    void write_call_fields(const ButtonCall& call) {
        w_.key("target");
        write_handle(w_, call.target);
        w_.key("operation").value(std::string_view(call.operation));
        w_.key("arguments");
        write_arguments(call.arguments);
    }
    // Up to one call as the component's own target, operation and
    // arguments (the form scene data uses for one call); more as a list.
    void write_calls(std::string_view name, const std::vector<ButtonCall>& calls) {
        // With no calls a default ButtonCall is written, so the three keys are present even then.
        // The field's name appears only from two calls on: one call gives target, operation and
        // arguments directly, two give an array of two objects under that name.
        if (calls.size() <= 1) {
            write_call_fields(calls.empty() ? ButtonCall{} : calls[0]);
            return;
        }
        w_.key(name).begin_array();
        for (const ButtonCall& call : calls) {
            w_.begin_object();
            write_call_fields(call);
            w_.end_object();
        }
        w_.end_array();
    }

    // The callback must write exactly one value per element; an empty container gives an empty
    // array.
    template <class V, class F>
    void array(const V& v, F each) {
        w_.begin_array();
        for (const auto& e : v) each(e);
        w_.end_array();
    }
    // Keeps an array that was never set (null) apart from one that is set but empty (an empty
    // array).
    template <class T, class F>
    void shared(const SharedArray<T>& a, F each) {
        if (!a.is_set()) {
            w_.null();
            return;
        }
        array(a.vec(), each);
    }
    JsonWriter& w_;
};

}  // namespace

std::string dump_object(const Object& o, const UiBox* screen_rect) {
    JsonWriter w;
    w.begin_object();
    w.key("object").value(o.path());
    w.key("active").value(o.active_self());
    w.key("activeInHierarchy").value(o.active_in_hierarchy());
    w.key("tag").value(std::string_view(o.tag()));
    w.key("position");
    write_vec(w, o.position());
    w.key("scale");
    write_vec(w, o.local_scale());
    w.key("children").begin_array();
    for (const Object* c : o.children()) w.value(std::string_view(c->name()));
    w.end_array();

    // Components grouped by type in the order each type first appears; a
    // type that occurs more than once becomes an array, in order of adding.
    std::vector<std::string_view> order;
    // The map gathers components by type but sorts by name, so order keeps the first appearances.
    // Types added as B, A, B are written as B with two entries, then A.
    std::map<std::string_view, std::vector<Component*>> by_type;
    for (Component* c : o.components()) {
        auto& list = by_type[c->type_name()];
        // An empty list means the type is new, so this test has to come before the push_back.
        if (list.empty()) order.push_back(c->type_name());
        list.push_back(c);
    }
    w.key("components").begin_object();
    for (std::string_view type : order) {
        const auto& list = by_type[type];
        w.key(type);
        // The array depends on the count: one component is a plain object under its type name, two
        // become an array of objects. Readers have to accept both forms.
        if (list.size() > 1) w.begin_array();
        for (Component* c : list) {
            w.begin_object();
            // Written only when switched off, so a missing "enabled" means true.
            if (!c->enabled()) w.key("enabled").value(false);
            DumpVisitor v(w);
            // visit_fields may refresh stored values first, as the audio source does with
            // "playing", so dumping can write to the component.
            c->visit_fields(v);
            w.end_object();
        }
        if (list.size() > 1) w.end_array();
    }
    w.end_object();
    if (screen_rect != nullptr) {
        const UiBox& r = *screen_rect;
        w.key("screenRect").begin_array().value(r.x0).value(r.y0).value(r.x1).value(r.y1).end_array();
    }
    w.end_object();
    return w.str();
}

}  // namespace ga
