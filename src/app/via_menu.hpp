// `grabarena simulate --via-menu`: matches played the way a person plays
// them, through the menu's buttons. Before each match the shop buys the
// cheapest affordable item of each family (tab, item, BUY) and selects it
// (the item again); PLAY starts the match; the autopilot plays it; CONTINUE
// pays it out and returns to the menu, pressed again (up to 10 times) until
// the scene changes, since a press may change nothing (an advert's turn).
// An interstitial that comes up is closed (a tap on its close button) once
// the button shows; with
// `double_payout` the match ends with x2 STARS instead, its video watched to
// the end (CONTINUE, paying once, when the press brings no video).
//
// Every press goes through the button, as a click does, so a button that is
// hidden or not interactable is not pressed. At the end it prints the
// balance and the items owned, and fails (exit status 1) unless the balance
// equals the first balance plus every payout minus every price paid.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "app/simulation.hpp"

namespace ga {

class GameInstance;

struct ViaMenuOptions {
    std::int64_t matches = 10;
    std::uint64_t seed = 0;  // seeds the game once; the matches follow one another on it
    float frame_time = 1.0f / 60.0f;
    bool json = false;
    bool double_payout = false;  // --double: x2 STARS instead of CONTINUE
};

class ViaMenu {
public:
    // `game` not started yet; its store is the one the matches chain through.
    ViaMenu(GameInstance& game, ViaMenuOptions options);
    int run(std::ostream& out);

private:
    struct Ledger {
        std::int64_t start = 0;    // the balance before the first match
        std::int64_t payouts = 0;  // stars every payout credited
        std::int64_t paid = 0;     // prices of every item bought
        std::int64_t bought = 0;
        std::int64_t interstitials = 0;  // shown and closed
        std::int64_t videos = 0;         // watched to their reward
        std::int64_t doubles = 0;        // payouts of x2 STARS
    };

    void frame();
    // Presses the button at `path` of the active scene, as a click does;
    // false when there is none, or it is hidden or not interactable.
    bool press(const std::string& path);
    // Buys and selects the cheapest affordable item of every family; an
    // error message when the menu did not do what its buttons promise.
    std::string shop();
    // Ends the match from its result window and steps until the menu is
    // back; an error message when it does not come back.
    std::string end_match(const MatchResult& r);
    std::string continue_to_menu();
    // x2 STARS; false (nothing paid) when the press brought no video.
    bool watch_video_to_menu();
    // Steps through the full-screen ad that is up, as a player who waits
    // for its close button (an interstitial) or its reward (a video) and
    // then taps it; false when none is up or the tap did not close it.
    bool sit_through_ad();
    bool in_menu();

    GameInstance& game_;
    ViaMenuOptions options_;
    Ledger ledger_;
};

}  // namespace ga
