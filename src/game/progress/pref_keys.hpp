// The preference keys the game stores its progress under. Keys are
// case-sensitive and used exactly as written; stored files rely on them.
#pragma once

#include <string_view>

namespace ga::keys {

inline constexpr std::string_view kEnableGame = "EnableGame";  // first-run marker
inline constexpr std::string_view kCoinsTotal = "CoinsTotal";  // star balance
inline constexpr std::string_view kActivePlayerName = "ActivePlayerName";
inline constexpr std::string_view kPlayerSelected = "PlayerSelected";            // character item number
inline constexpr std::string_view kGrabberSelected = "GrabberSelected";          // grab tool item number
inline constexpr std::string_view kArenaSelected = "ArenaSelected";              // arena item number
inline constexpr std::string_view kActivePrefabPlayers = "ActivePrefabPlayers";  // character ownership
inline constexpr std::string_view kActivePrefabArenas = "ActivePrefabArenas";    // arena ownership
inline constexpr std::string_view kActivePrefabTools = "ActivePrefabTools";      // grab tool ownership
inline constexpr std::string_view kEnableNewImage = "EnableNewImage";            // new-item badge flag
inline constexpr std::string_view kEnableSound = "EnableSound";
inline constexpr std::string_view kPlayInterstitial = "PlayInterstitial";  // continues toward the next interstitial
inline constexpr std::string_view kEnableAds = "EnableAds";

}  // namespace ga::keys
