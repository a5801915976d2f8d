// The ad settings file: the shipped one is usable; a missing or broken one
// is one error line and settings that fail every load.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/ads_local/ad_settings_file.hpp"
#include "support/case_name.hpp"
#include "support/kept_log.hpp"

namespace ga::test {
namespace {

// Checks how ad settings text and files become a LocalAdSettings, with a KeptLog catching what is
// logged. Valid input must give usable settings with the values read, and broken input must give
// unusable settings and exactly one log line. kGood is the shared baseline: each broken case is
// one text replacement in it, so a change here must keep every `from` text findable.
const char* const kGood = R"({"applicationId": "a", "bannerUnitId": "b", "interstitialUnitId": "i",
    "rewardedUnitId": "r", "fill": 0.25, "latencySeconds": 0.5, "interstitialCloseSeconds": 2,
    "rewardedSeconds": 10})";

TEST(AdSettingsFile, TheShippedFileIsUsable) {
    KeptLog log;
    const LocalAdSettings s = read_ad_settings(std::filesystem::path(GA_SOURCE_DIR) / "assets" / "ads.json", log);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_TRUE(s.usable);
    EXPECT_FALSE(s.ids.app_id.empty());
    EXPECT_NE(s.ids.banner_unit_id, s.ids.interstitial_unit_id);
    EXPECT_NE(s.ids.interstitial_unit_id, s.ids.rewarded_unit_id);
}

TEST(AdSettingsFile, EveryKeyIsRead) {
    KeptLog log;
    const LocalAdSettings s = parse_ad_settings(kGood, "ads.json", log);
    ASSERT_TRUE(s.usable);
    EXPECT_EQ(s.ids.app_id, "a");
    EXPECT_EQ(s.ids.banner_unit_id, "b");
    EXPECT_EQ(s.ids.interstitial_unit_id, "i");
    EXPECT_EQ(s.ids.rewarded_unit_id, "r");
    // 0.25 and 0.5 are exact in binary, so plain equality holds without a tolerance.
    EXPECT_EQ(s.fill, 0.25);
    EXPECT_EQ(s.latency_seconds, 0.5);
    EXPECT_EQ(s.interstitial_close_seconds, 2.0);
    EXPECT_EQ(s.rewarded_seconds, 10.0);
}

struct BrokenCase {
    const char* name;
    std::string from;  // replaced in kGood
    std::string to;
    const char* says;
};

// The quotes in `from` pick out a value rather than a key: "b" with its quotes skips bannerUnitId.
// The unknown_key case keeps "fill" in place, so the extra key is the only fault.
const BrokenCase kBroken[] = {
    {"not_json", "{", "", "bad JSON"},
    {"not_an_object", std::string(kGood), "[1]", "must be a JSON object"},
    {"missing_key", "\"fill\": 0.25,", "", "\"fill\" is missing"},
    {"unknown_key", "\"fill\"", "\"fil\": 1, \"fill\"", "unknown key \"fil\""},
    {"empty_identifier", "\"b\"", "\"\"", "\"bannerUnitId\" must be a non-empty text"},
    {"identifier_not_text", "\"r\"", "7", "\"rewardedUnitId\" must be a non-empty text"},
    {"fill_above_one", "0.25", "1.5", "\"fill\" must be a number from 0 to 1"},
    {"negative_latency", "0.5", "-0.5", "\"latencySeconds\" must be a number"},
    {"seconds_as_text", "10}", "\"10\"}", "\"rewardedSeconds\" must be a number"},
};

class BrokenSettings : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenSettings, AreOneLineAndFailEveryLoad) {
    const BrokenCase& c = GetParam();
    std::string text = kGood;
    // Only the first match is replaced. If `from` is not found, replace() gets npos and throws
    // std::out_of_range, so a stale case fails instead of testing the unbroken text.
    text.replace(text.find(c.from), c.from.size(), c.to);
    KeptLog log;
    const LocalAdSettings s = parse_ad_settings(text, "ads.json", log);
    EXPECT_FALSE(s.usable);
    // Valid identifiers must not survive a fault elsewhere: negative_latency still has banner "b"
    // in its text, yet the result must be empty.
    EXPECT_TRUE(s.ids.banner_unit_id.empty());
    // Fatal on a mismatch, because the checks below index lines[0].
    ASSERT_EQ(log.lines.size(), 1u);
    // rfind from position 0 can match only at the start, making this a prefix test.
    EXPECT_EQ(log.lines[0].rfind("ads.json: ", 0), 0u) << log.lines[0];
    EXPECT_NE(log.lines[0].find(c.says), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("Invalid ad unit"), std::string::npos) << log.lines[0];
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenSettings, ::testing::ValuesIn(kBroken), CaseName{});

TEST(AdSettingsFile, AMissingFileOrADirectoryIsOneLine) {
    for (const char* path : {"/nonexistent/ads.json", "/tmp"}) {
        // A fresh log for each path keeps the count of one per failure.
        KeptLog log;
        EXPECT_FALSE(read_ad_settings(path, log).usable) << path;
        ASSERT_EQ(log.lines.size(), 1u) << path;
        EXPECT_NE(log.lines[0].find(path), std::string::npos) << log.lines[0];
    }
}

}  // namespace
}  // namespace ga::test
