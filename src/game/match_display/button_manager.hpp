// Pays a match out from the result window: Continue adds the player's grab
// tally to the star balance once, the rewarded path twice; both return to
// the menu. The balance is in the store when the call returns.
//
// A payout runs only while the result window is shown, and once per window
// (`_playerWatchedAd` records it): callers include advertising reports,
// which can come at any moment and more than once.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/objects.hpp"
#include "platform/ui.hpp"

namespace ga {

class ButtonManager : public Component, public Operable {
public:
    static constexpr std::string_view kTypeName = "ButtonManager";

    Handle<Button> _continueButton;
    Handle<Button> _rewardButton;
    std::int32_t _playerWatchedAd = 0;              // the factor of the last payout
    SharedArray<std::int32_t> __coinsTotalPlayers;  // NOLINT(bugprone-reserved-identifier): scene data binds this name

    void visit_fields(FieldVisitor& v) override;
    void on_frame() override;
    bool invoke(std::string_view operation, const std::vector<OpArg>& args) override;

    void ContinueBtn();
    void WatchAdsBtn();
    void PlayButtonSound();

private:
    bool result_window_shown() const;
    void pay_out(std::int32_t factor);
    static void DisableButton(Button* _buttonToDisable_);
};

}  // namespace ga
