/*
 * Turns the JSON text of the ad settings into a LocalAdSettings, all or nothing. read_ad_settings
 * loads the file and passes its text to parse_ad_settings, which lets fill_from check it. The
 * first fault found goes to the log as one error line, and the caller gets the defaults, with
 * usable false.
 */
#include "engine/ads_local/ad_settings_file.hpp"

#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/log.hpp"

namespace ga {

namespace {

using nlohmann::json;

// What is wrong with the text, or empty when it is fine.
std::string fill_from(const std::string& text, LocalAdSettings& out) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        return std::string("bad JSON: ") + e.what();
    }
    if (!j.is_object()) return "the settings must be a JSON object";

    static const std::set<std::string> kKeys = {
        "applicationId", "bannerUnitId",   "interstitialUnitId",       "rewardedUnitId",
        "fill",          "latencySeconds", "interstitialCloseSeconds", "rewardedSeconds"};
    // Checked before the required keys, so a misspelt one is reported as it stands in the file:
    // "latency" gives unknown key "latency", not a missing "latencySeconds".
    for (const auto& [k, v] : j.items())
        if (kKeys.count(k) == 0) return "unknown key \"" + k + "\"";

    auto text_at = [&](const char* key, std::string& value) -> std::string {
        if (!j.contains(key)) return std::string("\"") + key + "\" is missing";
        const json& v = j[key];
        if (!v.is_string() || v.get<std::string>().empty())
            return std::string("\"") + key + "\" must be a non-empty text";
        value = v.get<std::string>();
        return {};
    };
    auto number_at = [&](const char* key, double low, double high, double& value) -> std::string {
        if (!j.contains(key)) return std::string("\"") + key + "\" is missing";
        const json& v = j[key];
        // NAN fails both comparisons below, so a text or a null gets the same message as a number
        // out of range.
        const double d = v.is_number() ? v.get<double>() : NAN;
        if (!(d >= low && d <= high)) {
            std::ostringstream why;
            why << "\"" << key << "\" must be a number from " << low << " to " << high;
            return why.str();
        }
        value = d;
        return {};
    };

    // Filled on the side and copied to out only when all eight values pass, so a failure leaves
    // out untouched.
    LocalAdSettings s;
    // The whole list is evaluated, in order, before the loop looks at it; of several faults the
    // first in this order is returned.
    for (std::string e :
         {text_at("applicationId", s.ids.app_id), text_at("bannerUnitId", s.ids.banner_unit_id),
          text_at("interstitialUnitId", s.ids.interstitial_unit_id), text_at("rewardedUnitId", s.ids.rewarded_unit_id),
          number_at("fill", 0.0, 1.0, s.fill), number_at("latencySeconds", 0.0, 60.0, s.latency_seconds),
          number_at("interstitialCloseSeconds", 0.0, 60.0, s.interstitial_close_seconds),
          number_at("rewardedSeconds", 0.0, 600.0, s.rewarded_seconds)})
        if (!e.empty()) return e;
    s.usable = true;
    out = s;
    return {};
}

}  // namespace

LocalAdSettings parse_ad_settings(const std::string& text, const std::string& origin, Log& log) {
    LocalAdSettings s;
    if (std::string why = fill_from(text, s); !why.empty()) {
        log.error(origin + ": " + why + "; every ad load will fail with \"Invalid ad unit\"");
        return LocalAdSettings{};
    }
    return s;
}

LocalAdSettings read_ad_settings(const std::filesystem::path& file, Log& log) {
    std::ifstream in(file, std::ios::binary);
    std::error_code ec;
    // Some platforms open a directory as a stream without complaint, so it is ruled out
    // separately; passing ec keeps that test from throwing.
    if (!in || std::filesystem::is_directory(file, ec)) {
        log.error(file.string() + ": cannot read the ad settings; every ad load will fail with \"Invalid ad unit\"");
        return LocalAdSettings{};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse_ad_settings(text.str(), file.string(), log);
}

}  // namespace ga
