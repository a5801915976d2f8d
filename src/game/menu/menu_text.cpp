/*
 * Refreshes the menu's labels from the preference store once a frame. The balance is read a single
 * time per pass, so the star label and each price line show the same number. Each text is built in
 * one shared buffer and reaches its label only through the helper that compares first. Prices
 * start as copies of the catalogue tables, and scene data can replace them through the visited
 * names.
 */
#include "game/menu/menu_text.hpp"

#include <charconv>
#include <string>

#include "game/progress/catalogue.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/fields.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"
#include "platform/ui.hpp"

namespace ga {

namespace {

// Only a changed text is written: the label keeps its laid-out lines while
// the balance, the name and the prices stay the same, as they do in most
// frames.
void set_text(Label* l, std::string_view text) {
    if (l && l->text != text) l->text.assign(text);
}

void append_number(std::string& out, std::int32_t n) {
    // Sixteen characters hold the longest value, "-2147483648" with 11, so the conversion cannot
    // run out of room.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end);
}

// Label j shows entry j + first, which skips the free starting items. With first 3, the catalogue
// prices and a balance of 40, label 0 takes entry 3 and reads "100 / 40".
void set_prices(std::span<const Handle<Label>> labels, std::span<const std::int32_t> prices, std::size_t first,
                std::int32_t balance, std::string& scratch) {
    for (std::size_t j = 0; j < labels.size(); ++j) {
        const std::size_t entry = j + first;
        if (entry >= prices.size()) break;  // no more labels than the table has entries
        scratch.clear();
        append_number(scratch, prices[entry]);
        scratch += " / ";
        append_number(scratch, balance);
        set_text(labels[j].get(), scratch);
    }
}

}  // namespace

MenuText::MenuText()
    : __requiredStarsPlayer(kCharacterPrices.begin(), kCharacterPrices.end()),
      __requiredStarsArena(kArenaPrices.begin(), kArenaPrices.end()),
      __requiredStarsTool(kToolPrices.begin(), kToolPrices.end()) {}

void MenuText::visit_fields(FieldVisitor& v) {
    v("_starsNo", _starsNo);
    v("_myPlayerNameTxt", _myPlayerNameTxt);
    v("_starsRequredPlayer", _starsRequredPlayer);
    v("_starsRequiredArena", _starsRequiredArena);
    v("_starsRequiredTool", _starsRequiredTool);
    v("__requiredStarsPlayer", __requiredStarsPlayer);
    v("__requiredStarsArena", __requiredStarsArena);
    v("__requiredStarsTool", __requiredStarsTool);
}

void MenuText::on_after_frame() {
    const Prefs& prefs = services().prefs();
    const std::int32_t balance = prefs.get_int(keys::kCoinsTotal);
    std::string scratch;
    append_number(scratch, balance);
    set_text(_starsNo.get(), scratch);
    // The handle is resolved before the store is read, so no name is fetched when there is no
    // label.
    if (Label* name = _myPlayerNameTxt.get()) set_text(name, prefs.get_string(keys::kActivePlayerName));
    set_prices(_starsRequredPlayer, __requiredStarsPlayer, 3, balance, scratch);
    set_prices(_starsRequiredArena, __requiredStarsArena, 1, balance, scratch);
    set_prices(_starsRequiredTool, __requiredStarsTool, 1, balance, scratch);
}

}  // namespace ga
