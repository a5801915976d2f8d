/*
 * Gathers the match outcome from three sources and puts it on the result window's labels and
 * pictures. StatsWindow is polled each frame and does nothing until its object is active in the
 * hierarchy. It then reads name and balance from Prefs, grabs from Win_Lose_Text and the outcome
 * from InstantiatePlayer. Setting _update at the end bars every later pass, so changes after that
 * frame are not shown.
 */
#include "game/match_display/stats_window.hpp"

#include <string>

#include "game/indices.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/match_display/star_sum.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/fields.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"

namespace ga {

void StatsWindow::visit_fields(FieldVisitor& v) {
    v("_kingImage", _kingImage);
    v("_sadImage", _sadImage);
    v("_myPlayerName", _myPlayerName);
    v("_killsNo", _killsNo);
    v("_starNo", _starNo);
    v("__coinsTotalPlayers", __coinsTotalPlayers);
    v("_update", _update);
    v("__lastPlayerStanding", __lastPlayerStanding);
}

void StatsWindow::on_frame() {
    if (!object().active_in_hierarchy() || _update) return;
    Prefs& prefs = services().prefs();
    if (Label* name = _myPlayerName.get()) name->text = prefs.get_string(keys::kActivePlayerName);
    if (const auto* tally = scene().find_component<Win_Lose_Text>()) __coinsTotalPlayers = tally->coinsTotalPlayers;
    // An unset tally, or one too short to hold the player's slot, counts as 0 grabs.
    const std::int32_t grabs = __coinsTotalPlayers.size() > slots::kPlayer ? __coinsTotalPlayers[slots::kPlayer] : 0;
    if (Label* kills = _killsNo.get()) kills->text = std::to_string(grabs);
    if (const auto* director = scene().find_component<InstantiatePlayer>())
        __lastPlayerStanding = director->_lastPlayerStanding;
    // With a balance of 120 and 3 grabs this shows 123; the store keeps 120.
    if (Label* stars = _starNo.get())
        stars->text = std::to_string(star_sum(prefs.get_int(keys::kCoinsTotal), 1, grabs));
    if (__lastPlayerStanding) {
        if (_sadImage) _sadImage->set_active(false);
        if (_kingImage) _kingImage->set_active(true);
    } else {
        if (_kingImage) _kingImage->set_active(false);
        if (_sadImage) _sadImage->set_active(true);
    }
    _update = true;
}

}  // namespace ga
