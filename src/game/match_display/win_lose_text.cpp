/*
 * Turns the grab flags left on each character's zone into counts, stars and crowns. on_start has
 * to run first, because it sizes every per-slot array to the roster, and on_frame uses one index
 * for all of them. For each flag it finds, on_frame starts two sequences: ShowStar handles the
 * star's timing, while CountKills updates the counts, then the crowns, then the player's label.
 */
#include "game/match_display/win_lose_text.hpp"

#include <string>

#include "game/indices.hpp"
#include "game/match/detect_col.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/match_display/star_sum.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/fields.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"

namespace ga {

void Win_Lose_Text::visit_fields(FieldVisitor& v) {
    v("_activePlayerCoins", _activePlayerCoins);
    v("coinsTotalPlayers", coinsTotalPlayers);
    v("coins", coins);
    v("timeForPointsOn", timeForPointsOn);
    v("otherPlayers", otherPlayers);
    v("showStar", showStar);
    v("showKing", showKing);
}

void Win_Lose_Text::show_player_total(std::int32_t grabs) {
    if (Label* label = _activePlayerCoins.get())
        label->text = std::to_string(star_sum(services().prefs().get_int(keys::kCoinsTotal), 1, grabs));
}

void Win_Lose_Text::on_start() {
    const auto* director = scene().find_component<InstantiatePlayer>();
    const std::size_t roster = director ? director->otherPlayers.size() : slots::kRosterSize;
    coins.assign(roster, 0);
    showStar.assign(roster, nullptr);
    showKing.assign(roster, nullptr);
    // A separate array from coins: CountKills raises coins first and copies the new count here,
    // where StatsWindow and EnableUnlockItemsText pick it up.
    coinsTotalPlayers = SharedArray<std::int32_t>::make(roster, 0);
    timeForPointsOn = 2.0f;
    if (director) otherPlayers = director->otherPlayers;
    show_player_total(0);
    for (std::size_t i = 0; i < otherPlayers.size(); ++i) {
        Object* character = otherPlayers[i];
        if (!character) continue;
        // The assignment is the test: a character without a star keeps a null entry, which
        // ShowStar skips.
        if ((showStar[i] = character->find_child(character::kStar))) showStar[i]->set_active(false);
        if ((showKing[i] = character->find_child(character::kCrown))) showKing[i]->set_active(false);
    }
}

void Win_Lose_Text::on_frame() {
    if (!otherPlayers.is_set()) return;
    for (std::size_t i = 0; i < otherPlayers.size(); ++i) {
        Object* character = otherPlayers[i];
        Object* zone = character ? character->child(character::kGrabZone) : nullptr;
        DetectCol* detect = zone ? zone->get_component<DetectCol>() : nullptr;
        if (!detect || i >= detect->coinsPlayerWithCone.size()) continue;
        // Any value other than exactly 1 is neither counted nor cleared.
        if (detect->coinsPlayerWithCone[i] != 1.0f) continue;
        start_sequence(ShowStar(&showStar, timeForPointsOn, i));
        start_sequence(CountKills(character, i, &coins, &showKing));
        // Cleared in the pass that starts the sequences, so one completed grab is not counted
        // again on the next frame.
        detect->coinsPlayerWithCone[i] = 0.0f;
    }
}

// Keeps the address of the list across the wait, so the component that owns the list has to
// outlive the sequence. The entry is read again afterwards instead of trusting the earlier
// pointer.
Sequence Win_Lose_Text::ShowStar(std::vector<Object*>* showStarObject, float time, std::size_t i) {
    Object* star = (*showStarObject)[i];
    if (star && !star->active_self()) star->set_active(true);
    co_await wait_seconds(time);
    star = (*showStarObject)[i];
    if (star && star->active_self()) star->set_active(false);
    co_await next_frame();
}

Sequence Win_Lose_Text::CountKills(Object* allPlayers, std::size_t i, std::vector<std::int32_t>* winningCoins,
                                   std::vector<Object*>* _showKing) {
    // A grabber that was absorbed before its grab was polled scores nothing.
    if (allPlayers->active_self()) {
        ++(*winningCoins)[i];
        coinsTotalPlayers[i] = (*winningCoins)[i];
        CoinsTotalPlayers(*winningCoins, *_showKing);
    }
    // Outside the test above, so the label is rewritten from the current count even when the grab
    // scored nothing.
    if (i == slots::kPlayer) show_player_total((*winningCoins)[slots::kPlayer]);
    co_await next_frame();
}

void Win_Lose_Text::CoinsTotalPlayers(const std::vector<std::int32_t>& coinsTotal,
                                      const std::vector<Object*>& _showKing1) {
    // CountKills calls this after raising a count, so the maximum is at least 1 and a slot with 0
    // grabs gets no crown. Counts 2, 1, 2 crown slots 0 and 2; when slot 0 reaches 3, slot 2 loses
    // its crown.
    const std::int32_t m = max_of(coinsTotal);
    for (std::size_t i = 0; i < coinsTotal.size() && i < _showKing1.size(); ++i) {
        Object* crown = _showKing1[i];
        if (!crown) continue;
        if (coinsTotal[i] == m) {
            if (!crown->active_self()) crown->set_active(true);
        } else if (crown->active_self()) {
            crown->set_active(false);
        }
    }
}

}  // namespace ga
