/*
 * Drives a game from a script of JSON lines, one step a line, and stops at the first that fails.
 * run() reads the lines and reports errors; step() parses one, picks the action by the key it
 * finds, refuses keys that do not belong to it, and then acts on the game, its engine or its
 * prefs. A step returns its error as text, and an empty text means success. Touch and release
 * steps only set the finger, whose touches a later frames step hands to the game, so the order of
 * lines matters.
 */
#include "app/scenario_runner.hpp"

#include <iostream>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "app/ad_steps.hpp"
#include "app/frame_time_option.hpp"
#include "app/game_instance.hpp"
#include "engine/core/dump.hpp"
#include "engine/core/json_writer.hpp"
#include "engine/core/scene_impl.hpp"
#include "game/progress/int_array_store.hpp"
#include "platform/prefs.hpp"
#include "platform/ui.hpp"

namespace ga {

using nlohmann::json;

namespace {

// Names must match exactly, in lower case; no value lets the caller answer with the list of
// accepted names.
std::optional<TouchPhase> phase_named(const std::string& s) {
    if (s == "began") return TouchPhase::began;
    if (s == "moved") return TouchPhase::moved;
    if (s == "stationary") return TouchPhase::stationary;
    if (s == "ended") return TouchPhase::ended;
    if (s == "cancelled") return TouchPhase::cancelled;
    return std::nullopt;
}

// Takes a JSON integer that fits 32 bits and otherwise leaves `out` untouched: 3000000000 is
// refused by its range, and 2.0 by its type, as the parser stores it as a floating-point number.
bool whole_number(const json& v, std::int32_t& out) {
    if (!v.is_number_integer()) return false;
    const auto n = v.get<std::int64_t>();
    if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max()) return false;
    out = static_cast<std::int32_t>(n);
    return true;
}

}  // namespace

// An object that the current UI layout does not hold is dumped with a null box.
std::string ScenarioRunner::dump_laid_out(const Object& o) {
    const UiElement* e = game_.ui_layout().find(o);
    return dump_object(o, e != nullptr ? &e->box : nullptr);
}

int ScenarioRunner::run(std::istream& in, const std::string& file_name) {
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counted before blank lines are skipped, so an error names the line as an editor shows
        // it.
        ++number;
        // The "\r" makes an empty line in a file with CRLF endings count as blank too.
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        const std::string err = step(line);
        // Flushed before the error is printed, so the output of the steps so far comes ahead of
        // the message on a shared terminal.
        out_.flush();
        if (!err.empty()) {
            std::cerr << file_name << ":" << number << ": " << err << "\n";
            return 2;
        }
    }
    return 0;
}

std::string ScenarioRunner::step(const std::string& line) {
    json j;
    try {
        j = json::parse(line);
    } catch (const json::exception& e) {
        // Not only parse_error: a number too large for a double (1e400) is
        // out_of_range.
        return std::string("bad JSON: ") + e.what();
    }
    // An empty object is refused here because the error at the end names the first key, which must
    // exist.
    if (!j.is_object() || j.empty()) return "a step must be a JSON object";

    Engine& engine = game_.engine();
    // Catches misspelt options: {"frames": 5, "dT": 0.1} is an error about "dT", not five frames
    // of the default length.
    auto only_keys = [&](std::initializer_list<const char*> allowed) -> std::string {
        std::set<std::string> ok(allowed.begin(), allowed.end());
        for (const auto& [k, v] : j.items())
            if (ok.count(k) == 0) return "unknown key \"" + k + "\" in this step";
        return {};
    };
    // Looks the path up in the scene that is loaded now; when the returned text is empty, `o` is
    // not null.
    auto object_at = [&](const json& path, Object*& o) -> std::string {
        if (!path.is_string()) return "an object path must be a text";
        SceneImpl* scene = engine.scene();
        if (!scene) return "no scene is loaded";
        o = scene->find(path.get<std::string>());
        if (!o) return "no object at \"" + path.get<std::string>() + "\"";
        return {};
    };

    // The order of these tests decides what a line with two step keys is taken for, and only_keys
    // then refuses the other: {"seed": 1, "load": "A"} is a seed step with an unknown key "load".
    if (j.contains("prefs")) {
        if (auto e = only_keys({"prefs"}); !e.empty()) return e;
        const json& p = j["prefs"];
        if (!p.is_object()) return "\"prefs\" takes an object of keys and values";
        Prefs& prefs = game_.prefs();
        for (const auto& [key, v] : p.items()) {
            std::int32_t n;
            // A number such as 1.5 or 3000000000 fails this test and, being neither a text nor an
            // array, ends in the error below.
            if (whole_number(v, n)) {
                prefs.set_int(key, n);
            } else if (v.is_string()) {
                prefs.set_string(key, v.get<std::string>());
            } else if (v.is_array()) {
                std::vector<std::int32_t> values;
                // The whole array is checked before it is written, so a bad element leaves this
                // key's stored value as it was.
                for (const json& e : v) {
                    if (!whole_number(e, n)) return "\"" + key + "\": an array must hold 32-bit whole numbers";
                    values.push_back(n);
                }
                write_int_array(prefs, key, values);
            } else {
                return "\"" + key + "\": a value must be a whole number, a text or an array of whole numbers";
            }
        }
        return {};
    }
    if (j.contains("print_prefs")) {
        if (auto e = only_keys({"print_prefs"}); !e.empty()) return e;
        const json& keys = j["print_prefs"];
        if (!keys.is_array()) return "\"print_prefs\" takes an array of keys";
        Prefs& prefs = game_.prefs();
        // The object is built in full and printed after the loop, so a key that is not a text
        // prints nothing at all.
        JsonWriter w;
        w.begin_object().key("prefs").begin_object();
        for (const json& k : keys) {
            if (!k.is_string()) return "\"print_prefs\": keys are texts";
            const std::string key = k.get<std::string>();
            w.key(key);
            // Asking for the kind first keeps a missing key (null) apart from a stored 0 or an
            // empty text.
            switch (prefs.kind_of(key)) {
                case Prefs::Kind::absent: w.null(); break;
                case Prefs::Kind::integer: w.value(prefs.get_int(key)); break;
                case Prefs::Kind::text: w.value(std::string_view(prefs.get_string(key))); break;
            }
        }
        w.end_object().end_object();
        out_ << w.str() << "\n";
        return {};
    }
    if (j.contains("seed")) {
        if (auto e = only_keys({"seed"}); !e.empty()) return e;
        // The range of --seed: every 64-bit unsigned number.
        if (!j["seed"].is_number_unsigned()) return "\"seed\" takes a whole number from 0 to 18446744073709551615";
        // Read as unsigned, since a signed read would turn the upper half of the range negative.
        engine.reseed(j["seed"].get<std::uint64_t>());
        return {};
    }
    if (j.contains("load")) {
        if (auto e = only_keys({"load"}); !e.empty()) return e;
        if (!j["load"].is_string()) return "\"load\" takes a scene name";
        // Looked up before loading, so a wrong name becomes this step's error and the current
        // scene stays.
        if (!engine.assets().find_scene(j["load"].get<std::string>()))
            return "no scene named \"" + j["load"].get<std::string>() + "\"";
        engine.load(j["load"].get<std::string>());
        return {};
    }
    if (j.contains("frames")) {
        if (auto e = only_keys({"frames", "dt"}); !e.empty()) return e;
        // Zero passes and runs no frame; -1 and 2.5 are refused.
        if (!j["frames"].is_number_integer() || j["frames"].get<std::int64_t>() < 0)
            return "\"frames\" takes a whole number of frames";
        float dt = 1.0f / 60.0f;
        if (j.contains("dt")) {
            if (!j["dt"].is_number()) return "\"dt\" takes a number of seconds";
            // The check sees the double as it was written, before it becomes the float that the
            // frames get.
            if (auto why = frame_time_error(j["dt"].get<double>()); !why.empty()) return "\"dt\": " + why;
            dt = played_frame_time(j["dt"].get<double>());
        }
        const auto n = j["frames"].get<std::int64_t>();
        FrameInput input;
        input.dt = dt;
        for (std::int64_t i = 0; i < n; ++i) {
            // The finger is asked once for each frame, as its touches can differ from one to the
            // next; dt stays the same for the whole step.
            input.touches = finger_.next_frame();
            game_.step(input);
        }
        return {};
    }
    if (j.contains("dump")) {
        if (auto e = only_keys({"dump"}); !e.empty()) return e;
        Object* o = nullptr;
        if (auto e = object_at(j["dump"], o); !e.empty()) return e;
        out_ << dump_laid_out(*o) << "\n";
        return {};
    }
    if (j.contains("dump_component")) {
        if (auto e = only_keys({"dump_component"}); !e.empty()) return e;
        if (!j["dump_component"].is_string()) return "\"dump_component\" takes a component type name";
        const std::string type = j["dump_component"].get<std::string>();
        const ComponentType* t = game_.registry().find(type);
        if (!t) return "no component type named \"" + type + "\"";
        SceneImpl* scene = engine.scene();
        if (!scene) return "no scene is loaded";
        // Searches by the type's id, then dumps the whole object that carries the component, not
        // the component alone.
        Component* c = scene->find_component_of(t->id);
        if (!c) return "the scene has no " + type;
        out_ << dump_laid_out(c->object()) << "\n";
        return {};
    }
    if (j.contains("touch")) {
        if (auto e = only_keys({"touch"}); !e.empty()) return e;
        const json& t = j["touch"];
        // Each key is tested with contains() before it is read: `t` is const, and operator[] on a
        // const JSON object requires the key to exist.
        if (!t.is_object() || !t.contains("x") || !t.contains("y") || !t["x"].is_number() || !t["y"].is_number())
            return "\"touch\" takes {\"x\": X, \"y\": Y, \"phase\": P}";
        // A touch without a phase begins.
        std::optional<TouchPhase> phase = TouchPhase::began;
        if (t.contains("phase")) {
            if (!t["phase"].is_string()) return "a touch phase is a text";
            phase = phase_named(t["phase"].get<std::string>());
            if (!phase) return "a touch phase is one of began, moved, stationary, ended, cancelled";
        }
        finger_.touch(Vec2{t["x"].get<float>(), t["y"].get<float>()}, *phase);
        return {};
    }
    if (j.contains("release")) {
        if (auto e = only_keys({"release"}); !e.empty()) return e;
        finger_.release();
        return {};
    }
    if (j.contains("press")) {
        if (auto e = only_keys({"press"}); !e.empty()) return e;
        Object* o = nullptr;
        if (auto e = object_at(j["press"], o); !e.empty()) return e;
        Button* b = o->get_component<Button>();
        if (!b) return "\"" + o->path() + "\" has no button";
        // The click is queued with the engine, and this step runs no frame of its own.
        engine.queue_click(*b);
        return {};
    }
    if (j.contains("type")) {
        if (auto e = only_keys({"type", "text"}); !e.empty()) return e;
        Object* o = nullptr;
        if (auto e = object_at(j["type"], o); !e.empty()) return e;
        if (!j.contains("text") || !j["text"].is_string()) return "\"type\" needs \"text\": a text";
        InputField* field = o->get_component<InputField>();
        if (!field) return "\"" + o->path() + "\" has no text field";
        // Like a press on a hidden button: an inactive field takes nothing.
        if (field->enabled() && o->active_in_hierarchy()) field->type_text(j["text"].get<std::string>());
        return {};
    }
    if (j.contains("move")) {
        if (auto e = only_keys({"move", "position"}); !e.empty()) return e;
        Object* o = nullptr;
        if (auto e = object_at(j["move"], o); !e.empty()) return e;
        // A missing position becomes a JSON null, which fails the array test and gets the same
        // message as a malformed one. Binding the returned value to a const reference keeps it
        // alive to the end of the block.
        const json& p = j.value("position", json());
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
            return "\"move\" needs \"position\": [x, y, z]";
        o->set_position({p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
        return {};
    }
    if (j.contains("set_active")) {
        if (auto e = only_keys({"set_active", "active"}); !e.empty()) return e;
        Object* o = nullptr;
        if (auto e = object_at(j["set_active"], o); !e.empty()) return e;
        if (!j.contains("active") || !j["active"].is_boolean()) return "\"set_active\" needs \"active\": true or false";
        o->set_active(j["active"].get<bool>());
        return {};
    }
    // Tried after all the steps above. No value means that the step is not an ad step either; a
    // value is that step's own result, with empty text for success.
    if (std::optional<std::string> e = run_ad_step(j, game_, out_)) return *e;
    return "unknown step \"" + j.begin().key() + "\"";
}

}  // namespace ga
