#include "game/menu/enable_unlock_items_text.hpp"

#include "game/match_display/star_sum.hpp"
#include "game/match_display/win_lose_text.hpp"
#include "game/progress/catalogue.hpp"
#include "game/progress/int_array_store.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/fields.hpp"
#include "platform/frame.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"

namespace ga {

namespace {

constexpr int kMenuScene = 0;
constexpr int kMatchScene = 1;
// The menu badges look at entries 1 on: entry 0 of every family is a free
// starting item. Grab tools stop at 11, the last one with an item.
constexpr std::size_t kLastItem = 19;
constexpr std::size_t kLastTool = kToolItems - 1;

bool affordable(std::span<const std::int32_t> ownership, std::span<const std::int32_t> prices, std::size_t i,
                std::int32_t balance) {
    return i < prices.size() && item_state(ownership_at(ownership, i), balance, prices[i]) == ItemState::affordable;
}

bool any_affordable(std::span<const std::int32_t> ownership, std::span<const std::int32_t> prices, std::size_t last,
                    std::int32_t balance) {
    for (std::size_t i = 1; i <= last; ++i)
        if (affordable(ownership, prices, i, balance)) return true;
    return false;
}

bool reaches(std::int32_t stars, std::span<const std::int32_t> prices, std::size_t i) {
    return i < prices.size() && stars >= prices[i];
}

void show(Object* o, bool on) {
    if (o && o->active_self() != on) o->set_active(on);
}

}  // namespace

EnableUnlockItemsText::EnableUnlockItemsText()
    : _requiredStarsPlayer(kCharacterPrices.begin(), kCharacterPrices.end()),
      _requiredStarsArena(kArenaPrices.begin(), kArenaPrices.end()),
      _requiredStarsTool(kToolPrices.begin(), kToolPrices.end()) {}

void EnableUnlockItemsText::visit_fields(FieldVisitor& v) {
    v("_newImage", _newImage);
    v("_newImageArena", _newImageArena);
    v("_newImageTool", _newImageTool);
    v("__coinsTotalPlayers", __coinsTotalPlayers);
    v("_requiredStarsPlayer", _requiredStarsPlayer);
    v("_requiredStarsArena", _requiredStarsArena);
    v("_requiredStarsTool", _requiredStarsTool);
    v("__activePrefabPlayers", __activePrefabPlayers);
    v("__activePrefabArenas", __activePrefabArenas);
    v("__activePrefabTools", __activePrefabTools);
    v("timeForNewImageOn", timeForNewImageOn);
}

void EnableUnlockItemsText::take_tally() {
    // Without a tally keeper the reference stays as it was.
    if (const auto* tally = scene().find_component<Win_Lose_Text>()) __coinsTotalPlayers = tally->coinsTotalPlayers;
}

void EnableUnlockItemsText::on_start() {
    Prefs& prefs = services().prefs();
    Log& log = services().log();
    __activePrefabPlayers = read_int_array(prefs, log, keys::kActivePrefabPlayers);
    __activePrefabArenas = read_int_array(prefs, log, keys::kActivePrefabArenas);
    __activePrefabTools = read_int_array(prefs, log, keys::kActivePrefabTools);
    const int scene_index = services().scenes().active_build_index();
    if (scene_index == kMatchScene) take_tally();
    if (scene_index != kMenuScene) return;
    // The flag is not looked at here: this frame's per-frame pass hides the
    // badges again when it is 0.
    const std::int32_t balance = prefs.get_int(keys::kCoinsTotal);
    if (any_affordable(__activePrefabPlayers, _requiredStarsPlayer, kLastItem, balance)) show(_newImage, true);
    if (any_affordable(__activePrefabArenas, _requiredStarsArena, kLastItem, balance)) show(_newImageArena, true);
    if (any_affordable(__activePrefabTools, _requiredStarsTool, kLastTool, balance)) show(_newImageTool, true);
}

void EnableUnlockItemsText::on_frame() {
    const int scene_index = services().scenes().active_build_index();
    if (scene_index == kMatchScene) take_tally();
    if (scene_index == kMenuScene) menu_frame();
    if (scene_index == kMatchScene) match_frame();
}

void EnableUnlockItemsText::menu_frame() {
    const Prefs& prefs = services().prefs();
    const std::int32_t flag = prefs.get_int(keys::kEnableNewImage);
    if (flag == 1) {
        const std::int32_t balance = prefs.get_int(keys::kCoinsTotal);
        if (any_affordable(__activePrefabPlayers, _requiredStarsPlayer, kLastItem, balance)) show(_newImage, true);
        if (any_affordable(__activePrefabArenas, _requiredStarsArena, kLastItem, balance)) show(_newImageArena, true);
        if (any_affordable(__activePrefabTools, _requiredStarsTool, kLastTool, balance)) show(_newImageTool, true);
    } else if (flag == 0) {
        show(_newImage, false);
        show(_newImageArena, false);
        show(_newImageTool, false);
    }
}

void EnableUnlockItemsText::match_frame() {
    Prefs& prefs = services().prefs();
    timeForNewImageOn -= services().time().delta;
    // The test needs the player's entry of the tally.
    if (__coinsTotalPlayers.size() > 0) {
        // Balance plus the stars won so far, held at the 32-bit limit.
        const std::int32_t total = star_sum(prefs.get_int(keys::kCoinsTotal), 1, __coinsTotalPlayers[0]);
        // The flag is read where an entry needs it; what was read holds until
        // the next write below (nothing else runs in between), so one read
        // serves the entries up to there.
        bool flag_read = false;
        bool flag_on = false;
        auto flag_is_on = [&] {
            if (!flag_read) flag_on = prefs.get_int(keys::kEnableNewImage) == 1;
            flag_read = true;
            return flag_on;
        };
        for (std::size_t i = 1; i <= kLastItem; ++i) {
            const bool character =
                reaches(total, _requiredStarsPlayer, i) && ownership_at(__activePrefabPlayers, i) == 0;
            const bool arena = reaches(total, _requiredStarsArena, i) && ownership_at(__activePrefabArenas, i) == 0;
            const bool tool =
                reaches(total, _requiredStarsTool, i) && ownership_at(__activePrefabTools, i) == 0 && flag_is_on();
            if (character || arena || tool) {
                show(_newImage, true);
                prefs.set_int(keys::kEnableNewImage, 1);
                flag_read = false;
            }
        }
    }
    if (timeForNewImageOn <= 0.0f) show(_newImage, false);
}

}  // namespace ga
