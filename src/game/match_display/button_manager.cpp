#include "game/match_display/button_manager.hpp"

#include "game/audio/manage_audio.hpp"
#include "game/indices.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/match_display/star_sum.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/fields.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"

namespace ga {

void ButtonManager::visit_fields(FieldVisitor& v) {
    v("_continueButton", _continueButton);
    v("_rewardButton", _rewardButton);
    v("_playerWatchedAd", _playerWatchedAd);
    v("__coinsTotalPlayers", __coinsTotalPlayers);
}

void ButtonManager::on_frame() {
    if (const auto* tally = scene().find_component<Win_Lose_Text>()) __coinsTotalPlayers = tally->coinsTotalPlayers;
}

bool ButtonManager::invoke(std::string_view operation, const std::vector<OpArg>& args) {
    if (!args.empty()) return false;
    if (operation == "ContinueBtn") ContinueBtn();
    else if (operation == "WatchAdsBtn")
        WatchAdsBtn();
    else if (operation == "PlayButtonSound")
        PlayButtonSound();
    else
        return false;
    return true;
}

void ButtonManager::ContinueBtn() { pay_out(1); }

void ButtonManager::WatchAdsBtn() { pay_out(2); }

void ButtonManager::PlayButtonSound() {
    if (auto* audio = scene().find_component<ManageAudio>()) audio->_buttonPressed = 1;
}

bool ButtonManager::result_window_shown() const {
    const auto* director = scene().find_component<InstantiatePlayer>();
    return director && director->_statsWindow && director->_statsWindow->active_in_hierarchy();
}

void ButtonManager::pay_out(std::int32_t factor) {
    // Before the first per-frame step there is no tally to pay: nothing at all happens.
    if (!__coinsTotalPlayers.is_set() || __coinsTotalPlayers.size() <= slots::kPlayer) return;
    // One payout per result window, and only while it is shown: an ad
    // report during the match, a second report in the same frame or a
    // queued second click change nothing.
    if (_playerWatchedAd != 0 || !result_window_shown()) return;
    _playerWatchedAd = factor;
    Prefs& prefs = services().prefs();
    prefs.set_int(keys::kCoinsTotal,
                  star_sum(prefs.get_int(keys::kCoinsTotal), _playerWatchedAd, __coinsTotalPlayers[slots::kPlayer]));
    DisableButton(_continueButton.get());
    services().scenes().load(SceneManager::kMenuScene);
}

void ButtonManager::DisableButton(Button* _buttonToDisable_) {
    if (_buttonToDisable_ && _buttonToDisable_->interactable) _buttonToDisable_->interactable = false;
}

}  // namespace ga
