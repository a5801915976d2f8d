/*
 * Plays matches the way a user would reach them: through the menu's own buttons, one game and one
 * store for the whole run. Each round shops, presses PLAY, lets the autopilot finish the match and
 * goes back to the menu, closing ads on the way. A ledger notes prices and payouts as they should
 * be, and at the end run() compares it with the coins in the store. Steps report trouble as a
 * text, empty for success, and the first one ends the run.
 */
#include "app/via_menu.hpp"

#include <algorithm>
#include <ostream>

#include "app/autopilot.hpp"
#include "app/game_instance.hpp"
#include "engine/core/ad_screen.hpp"
#include "engine/core/json_writer.hpp"
#include "engine/core/scene_impl.hpp"
#include "game/menu/menu_buttons.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/prefs.hpp"
#include "platform/ui.hpp"

namespace ga {

namespace {

// What the shop presses, per family, in the shipped menu scene.
struct FamilyButtons {
    const char* name;
    const char* tab;
    const char* panel;
    std::string_view selection_key;
};
// The order matters: shop() uses the same index for its arrays of badges, owned lists and prices.
constexpr FamilyButtons kFamilies[] = {
    {"characters", "Canvas/PlayerTab", "Canvas/PlayerMenuEmpty", keys::kPlayerSelected},
    {"arenas", "Canvas/ArenaTab", "Canvas/ArenaMenuEmpty", keys::kArenaSelected},
    {"grab tools", "Canvas/ToolTab", "Canvas/ToolMenuEmpty", keys::kGrabberSelected},
};
constexpr const char* kBuyButton = "Dialogs/BuyItem/Buy";
constexpr const char* kPlayButton = "Canvas/PlayButton";
constexpr const char* kContinueButton = "Results/ResultWindow/Continue";
constexpr const char* kRewardButton = "Results/ResultWindow/Reward";
// Bounds the loop in continue_to_menu(), so a button that never works ends in an error and not a
// hang.
constexpr int kContinuePresses = 10;
// Frames to wait for a report: answers in headless runs come the frame after.
constexpr int kReportFrames = 4;
constexpr std::int64_t kCloseTouchId = 7;

// Pads to two digits, as the scene's paths need: index 7 gives Item07, index 12 gives Item12.
std::string item_path(const char* panel, std::size_t n) {
    return std::string(panel) + "/Item" + (n < 10 ? "0" : "") + std::to_string(n);
}

// Counts entries equal to 1 among the first `items`; later ones are ignored. {1, 0, 1, 1} with 3
// items gives 2.
std::int64_t count_owned(const std::vector<std::int32_t>& a, std::size_t items) {
    std::int64_t n = 0;
    for (std::size_t i = 0; i < a.size() && i < items; ++i) n += a[i] == 1;
    return n;
}

}  // namespace

ViaMenu::ViaMenu(GameInstance& game, ViaMenuOptions options) : game_(game), options_(options) {
    // Cut to the longest step the engine plays, so that the frame counts worked out from seconds
    // in sit_through_ad() hold.
    options_.frame_time = std::min(options_.frame_time, FrameTime::kMaxDelta);
}

// Steps once without touches. press() only runs the button's operation, so callers follow it with
// a frame to let the effect show.
void ViaMenu::frame() {
    FrameInput input;
    input.dt = options_.frame_time;
    game_.step(input);
}

// False when the object or its button is missing, disabled, hidden or not interactable, so that
// nothing is pressed that a click could not reach.
bool ViaMenu::press(const std::string& path) {
    Scene* scene = game_.active_scene();
    Object* o = scene ? scene->find(path) : nullptr;
    Button* b = o ? o->get_component<Button>() : nullptr;
    if (!b || !b->interactable || !b->enabled() || !o->active_in_hierarchy()) return false;
    b->press();
    return true;
}

// Buys at most one item per family, the cheapest one not owned that the balance covers, and
// selects it. A family with nothing to buy is skipped without an error.
std::string ViaMenu::shop() {
    Prefs& prefs = game_.prefs();
    for (std::size_t f = 0; f < 3; ++f) {
        const FamilyButtons& fam = kFamilies[f];
        auto* menu = game_.active_scene()->find_component<MenuButtons>();
        if (!menu) return "the menu has no MenuButtons";
        const std::vector<Handle<Image>>* badges[] = {&menu->_buyOrNoMoneyImg, &menu->_buyOrNoMoneyArenaImg,
                                                      &menu->_buyOrNoMoneyToolImg};
        const std::vector<std::int32_t>* owned[] = {&menu->_activePrefabPlayers, &menu->_activePrefabArenas,
                                                    &menu->_activePrefabTools};
        const std::vector<std::int32_t>* prices[] = {&menu->_requiredStarsPlayer, &menu->_requiredStarsArena,
                                                     &menu->_requiredStarsTool};
        // Read anew for each family, as the purchase before it has lowered the balance.
        const std::int32_t balance = prefs.get_int(keys::kCoinsTotal);
        std::size_t best = 0;
        bool found = false;
        for (std::size_t n = 0; n < badges[f]->size() && n < prices[f]->size(); ++n) {
            // An owned list shorter than the catalogue means the items past its end are not owned.
            const bool not_owned = n >= owned[f]->size() || (*owned[f])[n] == 0;
            const std::int32_t price = (*prices[f])[n];
            // Strictly cheaper, so equal prices keep the lower index. With 100 coins and unowned
            // items at 80, 50, 50 and 120, the first 50 is taken.
            if (not_owned && price <= balance && (!found || price < (*prices[f])[best])) {
                best = n;
                found = true;
            }
        }
        if (!found) continue;
        const std::int32_t price = (*prices[f])[best];
        const std::string item = item_path(fam.panel, best);
        if (!press(fam.tab)) return std::string("the ") + fam.name + " tab could not be pressed";
        frame();
        if (!press(item)) return item + " could not be pressed";
        frame();
        if (!press(kBuyButton)) return std::string("no buy dialog for ") + item;
        frame();
        // Booked from the listed price and not from the change in the balance; otherwise the check
        // at the end would compare the store with itself.
        ledger_.paid += price;
        ++ledger_.bought;
        // The first press led to the buy dialog; now that the item is owned, a second one has to
        // select it, which the stored selection then confirms.
        if (!press(item)) return item + " could not be pressed again";
        frame();
        if (prefs.get_int(fam.selection_key) != static_cast<std::int32_t>(best))
            return item + " was bought but not selected";
        if (!press(fam.tab)) return std::string("the ") + fam.name + " tab could not be pressed again";
        frame();
    }
    return {};
}

bool ViaMenu::in_menu() {
    const Scene* scene = game_.active_scene();
    return scene && scene->build_index() == 0;
}

// Waits until the ad may be closed, then taps its close button. True if no full-screen ad is left,
// false if there was none to begin with or it is still up.
bool ViaMenu::sit_through_ad() {
    LocalAdService* ads = game_.ads();
    if (!ads || !ads->full_screen()) return false;
    // Longer than either ad can last, in frames.
    const double longest =
        std::max(ads->local_settings().interstitial_close_seconds, ads->local_settings().rewarded_seconds);
    // The two extra frames make up for rounding down: 5 seconds at 1/60 give 299 + 2 = 301 frames.
    const auto limit = static_cast<std::int64_t>(longest / static_cast<double>(options_.frame_time)) + 2;
    for (std::int64_t i = 0; i < limit; ++i) {
        const std::optional<FullScreenAd> up = ads->full_screen();
        if (!up) return true;
        // A rewarded ad is waited out until its reward is earned, even if it could be closed
        // sooner, as the double payout depends on it.
        const bool done = up->kind == AdKind::rewarded ? up->rewarded : up->can_close;
        if (done) break;
        frame();
    }
    // The close button, tapped as a finger would: down, then up.
    const UiBox close = lay_out_ads(game_.engine().screen_size()).close;
    const Vec2 at{0.5f * (close.x0 + close.x1), 0.5f * (close.y0 + close.y1)};
    Touch touch[1] = {{kCloseTouchId, at, TouchPhase::began}};
    FrameInput input;
    input.dt = options_.frame_time;
    input.touches = touch;
    game_.step(input);
    // The same touch, id and place, lifted one frame later; a tap needs both phases in separate
    // frames.
    touch[0].phase = TouchPhase::ended;
    game_.step(input);
    return !ads->full_screen();
}

// Presses CONTINUE until the menu is there. A press that fails is not an error by itself, since
// the next round tries again after another frame. An ad that comes up is closed, and the menu then
// gets a few frames to appear.
std::string ViaMenu::continue_to_menu() {
    for (int i = 0; i < kContinuePresses; ++i) {
        press(kContinueButton);
        frame();
        if (in_menu()) return {};
        if (LocalAdService* ads = game_.ads(); ads && ads->full_screen()) {
            ++ledger_.interstitials;
            sit_through_ad();
            for (int f = 0; f < kReportFrames && !in_menu(); ++f) frame();
            if (in_menu()) return {};
        }
    }
    return "CONTINUE did not return to the menu";
}

// False means the caller should fall back to CONTINUE: the button could not be pressed, no video
// came up, or the menu did not follow. A video is counted once it shows, whether or not it pays.
bool ViaMenu::watch_video_to_menu() {
    if (!press(kRewardButton)) return false;
    frame();
    if (in_menu()) return true;  // ads off: paid double at once
    LocalAdService* ads = game_.ads();
    if (!ads || !ads->full_screen()) return false;
    ++ledger_.videos;
    sit_through_ad();
    for (int f = 0; f < kReportFrames && !in_menu(); ++f) frame();
    return in_menu();
}

// Leaves the result window for the menu and books what the match should have paid: one coin a
// grab, or two after a video. 15 grabs make 15 or 30. If the video doesn't work out, the single
// payout is booked instead.
std::string ViaMenu::end_match(const MatchResult& r) {
    if (r.outcome == MatchResult::Outcome::timeout) {
        // No result window to continue from: back to the menu unpaid.
        game_.engine().load(SceneManager::kMenuScene);
        frame();
        return {};
    }
    const std::int64_t grabs = r.grabs.empty() ? 0 : r.grabs[0];
    if (options_.double_payout && watch_video_to_menu()) {
        ledger_.payouts += 2 * grabs;
        ++ledger_.doubles;
        return {};
    }
    if (in_menu()) return "x2 STARS returned to the menu without its reward";
    ledger_.payouts += grabs;
    return continue_to_menu();
}

int ViaMenu::run(std::ostream& out) {
    game_.start(SceneManager::kMenuScene, options_.frame_time);
    frame();  // the menu's first frame: the first run's defaults are stored
    Prefs& prefs = game_.prefs();
    // Read after the first frame, so the coins a first run starts with count as the start balance
    // and not as a payout.
    ledger_.start = prefs.get_int(keys::kCoinsTotal);
    std::int64_t won = 0, lost = 0, timeouts = 0;
    for (std::int64_t m = 1; m <= options_.matches; ++m) {
        std::string error = shop();
        MatchResult r;
        r.number = m;
        r.seed = options_.seed;
        if (error.empty()) {
            // Read after shopping, which may have changed the selection.
            r.arena = prefs.get_int(keys::kArenaSelected);
            r.kind = prefs.get_int(keys::kPlayerSelected);
            r.tool = prefs.get_int(keys::kGrabberSelected);
            // No frame is stepped here: play_to_result() expects the scene switch to happen in its
            // own first frame.
            if (!press(kPlayButton)) error = "PLAY could not be pressed";
        }
        if (error.empty()) {
            // A new pilot with the same seed for each match; the game itself is not reseeded here,
            // so matches still follow on from one another.
            Autopilot pilot(Strategy::chase, options_.seed);
            play_to_result(game_, pilot, options_.frame_time, r);
            out << describe(r, options_.json) << "\n";
            won += r.outcome == MatchResult::Outcome::won;
            lost += r.outcome == MatchResult::Outcome::lost;
            timeouts += r.outcome == MatchResult::Outcome::timeout;
            error = end_match(r);
        }
        if (!error.empty()) {
            // An error goes to the normal output, and no summary follows it.
            out << "via menu: match " << m << ": " << error << "\n";
            return 1;
        }
    }
    // Looked up again, because the scene has been switched since the last shopping.
    auto* menu = game_.active_scene()->find_component<MenuButtons>();
    const std::int64_t balance = prefs.get_int(keys::kCoinsTotal);
    // For example, 50 at the start, 120 paid out and 100 spent must leave 70.
    const std::int64_t expected = ledger_.start + ledger_.payouts - ledger_.paid;
    const std::int64_t characters = menu ? count_owned(menu->_activePrefabPlayers, 20) : 0;
    const std::int64_t arenas = menu ? count_owned(menu->_activePrefabArenas, 20) : 0;
    const std::int64_t tools = menu ? count_owned(menu->_activePrefabTools, 12) : 0;
    if (options_.json) {
        JsonWriter w;
        w.begin_object().key("viaMenu").begin_object();
        w.key("matches").value(options_.matches);
        w.key("won").value(won).key("lost").value(lost).key("timeout").value(timeouts);
        w.key("balance").value(balance).key("startBalance").value(ledger_.start);
        w.key("payouts").value(ledger_.payouts).key("pricesPaid").value(ledger_.paid);
        w.key("itemsBought").value(ledger_.bought);
        w.key("interstitials").value(ledger_.interstitials).key("videos").value(ledger_.videos);
        w.key("doublePayouts").value(ledger_.doubles);
        w.key("owned").begin_object();
        w.key("characters").value(characters).key("arenas").value(arenas).key("grabTools").value(tools);
        w.end_object();
        w.key("balanceAgrees").value(balance == expected);
        w.end_object().end_object();
        out << w.str() << "\n";
    } else {
        out << "via menu: " << options_.matches << " matches, " << won << " won, " << lost << " lost, " << timeouts
            << " timeout; balance " << balance << " = " << ledger_.start << " + " << ledger_.payouts << " paid out - "
            << ledger_.paid << " spent on " << ledger_.bought << " items; owned " << characters << " characters, "
            << arenas << " arenas, " << tools << " grab tools; " << ledger_.interstitials << " interstitials closed, "
            << ledger_.videos << " videos watched, " << ledger_.doubles << " double payouts\n";
    }
    // Checked after the summary is out, so the figures behind a mismatch can be seen; the exit
    // code is then 1.
    if (balance != expected) {
        out << "via menu: the balance is " << balance << ", but payouts minus prices make " << expected << "\n";
        return 1;
    }
    return 0;
}

}  // namespace ga
