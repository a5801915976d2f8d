/*
 * Fills in name tags and the podium bar, then keeps the bar up to date. Start-up copies the roster
 * and kind numbers from the director, names the characters, looks up each podium entry's parts,
 * and last writes faces, counts and names into them. The order matters, because the podium names
 * are read back from the tags. The frame step needs only the roster, the tally and the cached
 * count labels.
 */
#include "game/match_display/in_game_text.hpp"

#include <algorithm>
#include <charconv>

#include "game/indices.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/match_display/bot_names.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/fields.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"

namespace ga {
namespace {

template <class T>
T* component_at(Object* o) {
    return o ? o->get_component<T>() : nullptr;
}

// The count as decimal digits, set only when it differs from the label's
// text, so a steady count costs no string and no layout.
void show_count(Label& label, std::int32_t count) {
    // The longest 32-bit value, -2147483648, takes 11 characters, so the conversion always fits.
    // No terminator is written; the length comes from the end pointer.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    const std::string_view text(digits, static_cast<std::size_t>(end - digits));
    if (label.text != text) label.text.assign(text);
}

}  // namespace

InGameText::InGameText() : nameList(kBotNames.begin(), kBotNames.end()) {}

void InGameText::visit_fields(FieldVisitor& v) {
    v("_plName", _plName);
    v("PodiumImage", PodiumImage);
    v("playersName", playersName);
    v("spritePlayers", spritePlayers);
    v("PodiumPlayerImage", PodiumPlayerImage);
    v("plPrefabNo", plPrefabNo);
    v("nameListPos", nameListPos);
    v("PodiumKillsText", PodiumKillsText);
    v("PodiumPlayerText", PodiumPlayerText);
    v("coinsTotal", coinsTotal);
    v("_otherPlayers", _otherPlayers);
    v("nameList", nameList);
}

void InGameText::on_start() {
    const auto* director = scene().find_component<InstantiatePlayer>();
    if (!director) return;
    const std::size_t roster = director->otherPlayers.size();
    // The per-slot lists all get the roster's length, filled with nulls, so slot i means the same
    // character in each and a part that is not found stays empty.
    playersName.assign(roster, nullptr);
    coinsTotal = SharedArray<std::int32_t>::make(roster, 0);
    PodiumPlayerImage.assign(roster, Handle<Image>{});
    PodiumKillsText.assign(roster, Handle<Label>{});
    PodiumPlayerText.assign(roster, Handle<Label>{});
    plPrefabNo = director->plPrefabNo;
    _otherPlayers = director->otherPlayers;

    // Names: one draw for every filled slot, the player's included, so the
    // bots take the second to sixth draws and pool entry 0 never comes up.
    Prefs& prefs = services().prefs();
    const auto pool_size = static_cast<std::int32_t>(nameList.size());
    for (std::size_t i = 0; i < roster; ++i) {
        Object* character = _otherPlayers[i];
        if (!character) continue;
        playersName[i] = character->find_child(character::kNameTag);
        // The draw comes before the slot is checked, so the player's character uses one up without
        // taking its name. An empty slot draws nothing; skipping or adding a draw would shift the
        // names of the bots after it. Drawn names are not removed, so two bots can share one.
        nameListPos = services().random().range(1, pool_size);
        auto* tag = component_at<WorldLabel>(playersName[i]);
        if (i != slots::kPlayer) {
            if (tag && nameListPos >= 1 && nameListPos < pool_size)
                tag->text = nameList[static_cast<std::size_t>(nameListPos)];
        } else {
            if (Label* own = _plName.get()) own->text = prefs.get_string(keys::kActivePlayerName);
            if (tag) tag->text = prefs.get_string(keys::kActivePlayerName);
        }
    }

    for (std::size_t i = 0; i < PodiumImage.size() && i < roster; ++i) {
        Object* entry = PodiumImage[i];
        if (!entry) continue;
        PodiumPlayerImage[i] = component_at<Image>(entry->child(podium::kFace));
        PodiumKillsText[i] = component_at<Label>(entry->child(podium::kCount));
        PodiumPlayerText[i] = component_at<Label>(entry->child(podium::kName));
    }

    for (std::size_t i = 0; i < plPrefabNo.size() && i < roster; ++i) {
        // A kind without a face (or a missing one) keeps the scene's face.
        Image* face = PodiumPlayerImage[i].get();
        // Kind numbers are floats and must equal the index exactly: 3.0 picks spritePlayers[3],
        // while 2.5 or a number past the end matches nothing.
        for (std::size_t j = 0; j < spritePlayers.size(); ++j)
            if (face && spritePlayers[j] && static_cast<float>(j) == plPrefabNo[i]) face->sprite = spritePlayers[j];
        if (Label* count = PodiumKillsText[i].get()) show_count(*count, coinsTotal[i]);
        if (Label* name = PodiumPlayerText[i].get()) {
            // The name is taken from the tag, not from the pool, so this loop must run after the
            // naming loop. Without a tag the entry's name is cleared.
            const auto* tag = component_at<WorldLabel>(playersName[i]);
            name->text = tag ? tag->text : std::string();
        }
    }
}

void InGameText::on_frame() {
    // The tally replaces the start-up zeros and may have another length than the roster, hence the
    // size check on coinsTotal below. Until a tally is found, the last counts stay.
    if (const auto* tally = scene().find_component<Win_Lose_Text>()) coinsTotal = tally->coinsTotalPlayers;
    const std::size_t roster = std::min({plPrefabNo.size(), _otherPlayers.size(), PodiumKillsText.size()});
    for (std::size_t i = 0; i < roster; ++i) {
        const Object* character = _otherPlayers[i];
        // An empty slot takes the same branch as an inactive character, so its entry is darkened
        // too. The count of such an entry is no longer updated, and nothing here restores the
        // colour.
        if (character && character->active_self()) {
            Label* count = PodiumKillsText[i].get();
            if (count && i < coinsTotal.size()) show_count(*count, coinsTotal[i]);
        } else if (i < PodiumImage.size()) {
            if (Image* background = component_at<Image>(PodiumImage[i])) background->color = kAbsorbedEntry;
        }
    }
}

}  // namespace ga
