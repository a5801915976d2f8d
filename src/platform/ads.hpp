// The advertising service: initialisation, a banner, an interstitial and a
// rewarded video, each reporting back through handlers. Reports may come
// from another thread; the engine queues them and calls the handlers on the
// main thread at the start of the per-frame step.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace ga {

// Identifiers issued by the advertising network; configuration, not code.
struct AdSettings {
    std::string app_id;
    std::string banner_unit_id;
    std::string interstitial_unit_id;
    std::string rewarded_unit_id;
};

struct AdReport {
    std::string message;  // details of the report (an error text, a reward type)
};
using AdHandler = std::function<void(const AdReport&)>;

class BannerAd {
public:
    virtual ~BannerAd() = default;
    // The service's name for the ad ("banner#2"), as dumps show it.
    virtual const std::string& id() const = 0;
    virtual void load() = 0;     // with an ad request of no options
    virtual void destroy() = 0;  // off the screen and released
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual const std::string& id() const = 0;
    virtual void on_failed_to_load(AdHandler h) = 0;
    virtual void on_closed(AdHandler h) = 0;
    virtual void load() = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;
    virtual void destroy() = 0;
};

class RewardedVideoAd {
public:
    virtual ~RewardedVideoAd() = default;
    virtual const std::string& id() const = 0;
    // Handlers replace earlier ones of the same kind.
    virtual void on_failed_to_load(AdHandler h) = 0;
    virtual void on_rewarded(AdHandler h) = 0;
    virtual void on_closed(AdHandler h) = 0;
    virtual void load(std::string_view unit_id) = 0;
    virtual bool is_loaded() const = 0;
    virtual void show() = 0;
};

// The three kinds of handle game code keeps in its fields.
template <class T>
concept AdHandle =
    std::is_same_v<T, BannerAd> || std::is_same_v<T, InterstitialAd> || std::is_same_v<T, RewardedVideoAd>;

class AdService {
public:
    virtual ~AdService() = default;
    virtual const AdSettings& settings() const = 0;
    virtual void initialize(std::string_view app_id) = 0;
    // Smart size (full screen width), at the top.
    virtual std::shared_ptr<BannerAd> create_banner(std::string_view unit_id) = 0;
    virtual std::shared_ptr<InterstitialAd> create_interstitial(std::string_view unit_id) = 0;
    // The service's single rewarded-video object, shared by every scene.
    virtual RewardedVideoAd& rewarded_video() = 0;
};

}  // namespace ga
