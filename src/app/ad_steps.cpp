/*
 * Runs one scenario step that concerns device orientation or the local ad service, and reports
 * through its return value whether the step was its own. The step's key picks the branch; each
 * branch checks the whole step before it changes the game or prints, so a malformed step has no
 * effect. Orientation is handled first because it needs no ad service, while the other steps are
 * refused when the game has none. Names become enum values through two lookup tables.
 */
#include "app/ad_steps.hpp"

#include <array>
#include <ostream>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/game_instance.hpp"
#include "engine/core/json_writer.hpp"

namespace ga {

namespace {

using nlohmann::json;

// The error text in run_ad_step repeats these names, so change both together. The length is
// written out: raising it without adding a row leaves an empty name, which the string "" would
// then match.
constexpr std::array<std::pair<std::string_view, DeviceOrientation>, 7> kOrientations{{
    {"portrait", DeviceOrientation::portrait},
    {"landscape_left", DeviceOrientation::landscape_left},
    {"landscape_right", DeviceOrientation::landscape_right},
    {"portrait_upside_down", DeviceOrientation::portrait_upside_down},
    {"face_up", DeviceOrientation::face_up},
    {"face_down", DeviceOrientation::face_down},
    {"unknown", DeviceOrientation::unknown},
}};

constexpr std::array<std::pair<std::string_view, AdAnswer>, 5> kAnswers{{
    {"fill", AdAnswer::fill},
    {"no_fill", AdAnswer::no_fill},
    {"network_error", AdAnswer::network_error},
    {"hold", AdAnswer::hold},
    {"by_fill", AdAnswer::by_fill},
}};

// Leaves out untouched when v is no string or matches no row, so callers must test the result
// before using it.
template <class Table, class T>
bool named(const Table& table, const json& v, T& out) {
    if (!v.is_string()) return false;
    for (const auto& [name, value] : table)
        if (v.get<std::string>() == name) {
            out = value;
            return true;
        }
    return false;
}

// Callers have already found key in the step, so an empty result means it stands alone. {"ad":
// "finish", "frames": 3} is refused with: unknown key "frames" in this step.
std::string only_key(const json& step, const char* key) {
    for (const auto& [k, v] : step.items())
        if (k != key) return "unknown key \"" + k + "\" in this step";
    return {};
}

}  // namespace

std::optional<std::string> run_ad_step(const json& step, GameInstance& game, std::ostream& out) {
    if (step.contains("orientation")) {
        if (auto e = only_key(step, "orientation"); !e.empty()) return e;
        DeviceOrientation o{};
        if (!named(kOrientations, step["orientation"], o))
            return std::string(
                "\"orientation\" is one of portrait, landscape_left, landscape_right, "
                "portrait_upside_down, face_up, face_down, unknown");
        game.engine().input().set_orientation(o);
        return std::string{};
    }
    const bool ad_step = step.contains("ads") || step.contains("ad") || step.contains("print_ads");
    if (ad_step && !game.ads()) return std::string("this game has no local ad service");
    if (step.contains("ads")) {
        if (auto e = only_key(step, "ads"); !e.empty()) return e;
        const json& a = step["ads"];
        // Exactly one member is allowed, so answer and release cannot come together and the else
        // branch below can rely on release being there.
        if (!a.is_object() || a.size() != 1 || !(a.contains("answer") || a.contains("release")))
            return std::string("\"ads\" takes {\"answer\": HOW} or {\"release\": \"fill|no_fill\"}");
        if (a.contains("answer")) {
            AdAnswer answer{};
            if (!named(kAnswers, a["answer"], answer))
                return std::string("\"answer\" is one of fill, no_fill, network_error, hold, by_fill");
            game.ads()->set_answer(answer);
        } else {
            const json& r = a["release"];
            if (!r.is_string() || (r != "fill" && r != "no_fill")) return std::string("\"release\" is fill or no_fill");
            game.ads()->release_held(r == "fill");
        }
        return std::string{};
    }
    if (step.contains("ad")) {
        if (auto e = only_key(step, "ad"); !e.empty()) return e;
        const json& a = step["ad"];
        if (!a.is_string() || (a != "finish" && a != "close")) return std::string("\"ad\" is finish or close");
        std::string error;
        const auto action = a == "finish" ? LocalAdService::PlayerAction::finish : LocalAdService::PlayerAction::close;
        if (!game.ads()->act(action, error)) return "{\"ad\": \"" + a.get<std::string>() + "\"}: " + error;
        return std::string{};
    }
    if (step.contains("print_ads")) {
        if (auto e = only_key(step, "print_ads"); !e.empty()) return e;
        // Compared as JSON, so the number 1 and the string "true" are refused too.
        if (step["print_ads"] != true) return std::string("\"print_ads\" takes true");
        JsonWriter w;
        w.begin_object().key("ads");
        game.ads()->write_json(w);
        w.end_object();
        out << w.str() << "\n";
        return std::string{};
    }
    // Tells the caller that the step belongs to someone else; an empty string would mean it was
    // done.
    return std::nullopt;
}

}  // namespace ga
