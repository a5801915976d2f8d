// The unlock catalogue: prices of the three item families and the rule that
// makes an item owned, affordable or locked.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace ga {

inline constexpr std::size_t kCatalogueSize = 20;  // entries per family, item numbers 0..19
inline constexpr std::size_t kToolItems = 12;      // grab tools 0..11; entries 12..19 stand for no item

using PriceTable = std::array<std::int32_t, kCatalogueSize>;

// Stars each entry costs. The zero prices are the starting items.
inline constexpr PriceTable kCharacterPrices = {0,   0,   0,   100, 130, 200, 200, 200, 250, 250,
                                                250, 350, 350, 350, 350, 350, 400, 500, 600, 700};
inline constexpr PriceTable kArenaPrices = {0,   10,  50,  100, 130, 200, 200, 200, 250, 250,
                                            250, 350, 350, 350, 350, 350, 400, 500, 600, 700};
inline constexpr PriceTable kToolPrices = {0,   50,  130, 250, 250, 250, 300, 400, 400, 400,
                                           500, 600, 0,   0,   0,   0,   0,   0,   0,   0};

enum class ItemState { owned, affordable, locked, none };

// Ownership element o and star balance b against a price: 1 owned; 0 and
// b >= price affordable (an exact balance counts); 0 and less locked; any
// other value is in none of the three states.
constexpr ItemState item_state(std::int32_t ownership, std::int32_t balance, std::int32_t price) {
    if (ownership == 1) return ItemState::owned;
    if (ownership == 0) return balance >= price ? ItemState::affordable : ItemState::locked;
    return ItemState::none;
}

// Ownership arrays read from the store can be short or empty when the stored
// text was damaged; a missing entry counts as not owned.
constexpr std::int32_t ownership_at(std::span<const std::int32_t> ownership, std::size_t item) {
    return item < ownership.size() ? ownership[item] : 0;
}

// Marks an item owned, first growing a short array to the full catalogue
// size so that the stored array keeps its twenty entries.
void set_owned(std::vector<std::int32_t>& ownership, std::size_t item);

}  // namespace ga
