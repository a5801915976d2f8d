// The ads-aware Continue button of the result window: with ads on it counts
// the presses in the stored continue counter and, on a press that finds the
// counter at 3 with the interstitial loaded, shows the interstitial instead
// of paying out; the payout then comes when it is closed.
//
// Reports reach the handlers on the main thread (the engine hands them over
// at the start of the per-frame step); each handler checks a handle to its
// manager that expires with it, so a report for a scene that was left does
// nothing.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/ads.hpp"
#include "platform/objects.hpp"
#include "platform/ui.hpp"

namespace ga {

class AdInterstitialManager : public Component, public Operable {
public:
    static constexpr std::string_view kTypeName = "AdInterstitialManager";

    std::shared_ptr<InterstitialAd> interstitial;
    Object* _soundManager = nullptr;

    void visit_fields(FieldVisitor& v) override;
    bool invoke(std::string_view operation, const std::vector<OpArg>& args) override;
    void on_start() override;

    void Continue();
    void HandleOnAdFailedToLoad(const AdReport& args);
    void HandleOnAdClosed(const AdReport& args);

private:
    void RequestInterstitial();

    // What the handlers check: it expires with this component (a component
    // handle cannot be used once its scene is gone).
    std::shared_ptr<AdInterstitialManager*> alive_;
};

// Both ad managers: the scene's ButtonManager's ContinueBtn or WatchAdsBtn,
// skipped when the scene has none; the first audio source of the sound
// manager muted, if it has one.
void continue_button(Scene& scene);
void watch_ads_button(Scene& scene);
void mute_sound_manager(Object* sound_manager);

}  // namespace ga
