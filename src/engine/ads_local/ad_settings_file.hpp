// The local advertising service's settings: the four identifiers the game
// asks for ads with, and how the service behaves (how often it fills, how
// long a load takes, how long the full-screen ads last). Read from
// assets/ads.json, or the file given by --ads-config.
//
// Keys (every one required; a number out of its range or an unknown key is
// a broken file):
//   applicationId, bannerUnitId, interstitialUnitId, rewardedUnitId  texts, not empty
//   fill                      0 to 1: the chance that a load is filled
//   latencySeconds            0 to 60: from a load to its report
//   interstitialCloseSeconds  0 to 60: an interstitial's close button appears after this
//   rewardedSeconds           0 to 600: a rewarded video's length
#pragma once

#include <filesystem>
#include <string>

#include "platform/ads.hpp"

namespace ga {

class Log;

struct LocalAdSettings {
    AdSettings ids;
    // False when the file could not be used: no identifier is known, so
    // every load fails with "Invalid ad unit"; the timings are the defaults.
    bool usable = false;
    double fill = 1.0;
    double latency_seconds = 0.5;
    double interstitial_close_seconds = 3.0;
    double rewarded_seconds = 15.0;
};

// A missing or broken file is one error line naming it and what is wrong;
// the settings come back unusable.
LocalAdSettings read_ad_settings(const std::filesystem::path& file, Log& log);

// The same from text (`origin` names it in the error line).
LocalAdSettings parse_ad_settings(const std::string& text, const std::string& origin, Log& log);

}  // namespace ga
