// Any bytes as the ad service's settings file. The reader never crashes and
// never half-reads: a file it refuses is exactly one error line, naming the
// file, and the defaults with no identifier at all; a file it takes is no
// line, four non-empty identifiers and every number within its range; and
// the settings it took, written back as a file, read back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ads_local/ad_settings_file.hpp"
#include "fuzz_check.hpp"
#include "platform/log.hpp"

namespace {

using ga::LocalAdSettings;

class Lines final : public ga::Log {
public:
    void error(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

bool same(const LocalAdSettings& a, const LocalAdSettings& b) {
    return a.usable == b.usable && a.ids.app_id == b.ids.app_id && a.ids.banner_unit_id == b.ids.banner_unit_id &&
           a.ids.interstitial_unit_id == b.ids.interstitial_unit_id &&
           a.ids.rewarded_unit_id == b.ids.rewarded_unit_id && a.fill == b.fill &&
           a.latency_seconds == b.latency_seconds && a.interstitial_close_seconds == b.interstitial_close_seconds &&
           a.rewarded_seconds == b.rewarded_seconds;
}

std::string written(const LocalAdSettings& s) {
    nlohmann::json j = {{"applicationId", s.ids.app_id},
                        {"bannerUnitId", s.ids.banner_unit_id},
                        {"interstitialUnitId", s.ids.interstitial_unit_id},
                        {"rewardedUnitId", s.ids.rewarded_unit_id},
                        {"fill", s.fill},
                        {"latencySeconds", s.latency_seconds},
                        {"interstitialCloseSeconds", s.interstitial_close_seconds},
                        {"rewardedSeconds", s.rewarded_seconds}};
    // The reader took the texts from JSON, so they are UTF-8 and dump.
    return j.dump();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Lines log;
    const LocalAdSettings s = ga::parse_ad_settings(text, "ads.json", log);
    if (!s.usable) {
        FUZZ_CHECK(log.lines.size() == 1, "a refused file gave other than one error line");
        FUZZ_CHECK(log.lines[0].rfind("ads.json: ", 0) == 0, "the error line does not name the file");
        FUZZ_CHECK(same(s, LocalAdSettings{}), "a refused file left settings behind");
        return 0;
    }
    FUZZ_CHECK(log.lines.empty(), "a file that was taken gave an error line");
    FUZZ_CHECK(!s.ids.app_id.empty() && !s.ids.banner_unit_id.empty() && !s.ids.interstitial_unit_id.empty() &&
                   !s.ids.rewarded_unit_id.empty(),
               "a file was taken with an empty identifier");
    FUZZ_CHECK(s.fill >= 0.0 && s.fill <= 1.0, "fill out of range");
    FUZZ_CHECK(s.latency_seconds >= 0.0 && s.latency_seconds <= 60.0, "latency out of range");
    FUZZ_CHECK(s.interstitial_close_seconds >= 0.0 && s.interstitial_close_seconds <= 60.0,
               "interstitial close time out of range");
    FUZZ_CHECK(s.rewarded_seconds >= 0.0 && s.rewarded_seconds <= 600.0, "video length out of range");

    Lines again_log;
    const LocalAdSettings again = ga::parse_ad_settings(written(s), "again.json", again_log);
    FUZZ_CHECK(again_log.lines.empty(), "the settings written back were refused");
    FUZZ_CHECK(same(again, s), "the settings written back read differently");
    return 0;
}
