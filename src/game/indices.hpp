// The numbers and names the game's components share: the roster's slots,
// which child of a character, a podium entry or a shop item is what, the
// entries of the sound cue manager's clip lists and the scenes' build
// indices. Scene data and dumps
// keep using the numbers; code uses these names.
#pragma once

#include <cstddef>
#include <string_view>

namespace ga {

// Slots: indices into the match director's roster (`otherPlayers`); every
// per-slot array of a match has the roster's length.
namespace slots {
inline constexpr std::size_t kRosterSize = 6;
inline constexpr std::size_t kPlayer = 0;    // the player's character
inline constexpr std::size_t kFirstBot = 1;  // bots take slots 1 to 5
inline constexpr std::size_t kBotCount = kRosterSize - kFirstBot;
// The slot tag of a character's root is its slot number as decimal text.
inline constexpr std::string_view kPlayerTag = "0";
}  // namespace slots

// A character template's layout: children found by index (in the order the
// template lists them) and by name; the grab tool is appended last.
namespace character {
inline constexpr std::size_t kKindChildA = 0;  // both carry the kind tag
inline constexpr std::size_t kKindChildB = 1;
inline constexpr std::size_t kGrabZone = 6;  // carries the grab zone's DetectCol
inline constexpr std::string_view kNameTag = "PlayerName";
inline constexpr std::string_view kStar = "star";
inline constexpr std::string_view kCrown = "king";
}  // namespace character

// A podium entry's children; the entry's own image is its background.
namespace podium {
inline constexpr std::size_t kFace = 0;   // Image
inline constexpr std::size_t kCount = 1;  // Label: the slot's grabs
inline constexpr std::size_t kName = 2;   // Label
}  // namespace podium

// The shop's layout: an item button's children and the buy dialog's labels.
namespace shop {
inline constexpr std::size_t kItemHighlight = 1;  // inactive unless the item is selected
inline constexpr std::size_t kDialogHave = 0;     // "YOU HAVE: ..."
inline constexpr std::size_t kDialogPay = 1;      // "PAY NOW: ..."
}  // namespace shop

// ManageAudio's `_menuSounds` entries.
namespace menu_clips {
inline constexpr std::size_t kMusic = 0;
inline constexpr std::size_t kClick = 1;
inline constexpr std::size_t kNotEnoughStars = 2;
}  // namespace menu_clips

// ManageAudio's `_inGameSounds` entries.
namespace match_clips {
inline constexpr std::size_t kMusic = 0;         // the same-kind phase
inline constexpr std::size_t kAnyKindMusic = 1;  // from the any-kind phase on
inline constexpr std::size_t kSlurp = 2;         // the player's character grabs
inline constexpr std::size_t kPlayerAbsorbed = 3;
inline constexpr std::size_t kPlayerWon = 4;
}  // namespace match_clips

// Build indices (SceneManager names the scenes themselves).
namespace scenes {
inline constexpr int kMenu = 0;
inline constexpr int kMatch = 1;
}  // namespace scenes

}  // namespace ga
