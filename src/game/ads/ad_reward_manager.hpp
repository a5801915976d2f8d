// The double-reward button of the result window: with ads on it shows the
// service's shared rewarded video, and a poll every frame pays double once
// the reward was reported, single when the video was closed without it.
//
// Every match's manager attaches its handlers to the same shared video; new
// handlers replace old ones, and each checks a handle to its manager, so a
// report for an earlier match does nothing.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ads.hpp"
#include "platform/objects.hpp"
#include "platform/ui.hpp"

namespace ga {

class AdRewardManager : public Component, public Operable {
public:
    static constexpr std::string_view kTypeName = "AdRewardManager";

    bool _adRewardClosed = false;
    bool _adRewardWatched = false;
    Object* _soundManager = nullptr;
    RewardedVideoAd* rewardBasedVideo = nullptr;  // the service's, shared by every scene

    void visit_fields(FieldVisitor& v) override;
    bool invoke(std::string_view operation, const std::vector<OpArg>& args) override;
    void on_start() override;
    void on_frame() override;

    void WatchAds();
    void HandleRewardBasedVideoFailedToLoad(const AdReport& args);
    void HandleRewardBasedVideoRewarded(const AdReport& args);
    void HandleRewardBasedVideoClosed(const AdReport& args);

private:
    bool ads_on() const;
    void RequestRewardBasedVideo();

    // What the handlers check: it expires with this component. (A component
    // handle cannot be used once its scene is gone, and the shared video's
    // reports can come after that.)
    std::shared_ptr<AdRewardManager*> alive_;
};

}  // namespace ga
