#include "game/menu/menu_buttons.hpp"

#include "game/audio/manage_audio.hpp"
#include "game/progress/catalogue.hpp"
#include "game/progress/first_run.hpp"
#include "game/progress/int_array_store.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/fields.hpp"
#include "platform/scenes.hpp"

namespace ga {

MenuButtons::MenuButtons()
    : _requiredStarsPlayer(kCharacterPrices.begin(), kCharacterPrices.end()),
      _requiredStarsArena(kArenaPrices.begin(), kArenaPrices.end()),
      _requiredStarsTool(kToolPrices.begin(), kToolPrices.end()) {}

void MenuButtons::visit_fields(FieldVisitor& v) {
    v("_requiredStars", _requiredStars);
    v("_activePrefabPlayers", _activePrefabPlayers);
    v("_activePrefabArenas", _activePrefabArenas);
    v("_activePrefabTools", _activePrefabTools);
    v("_requiredStarsPlayer", _requiredStarsPlayer);
    v("_requiredStarsArena", _requiredStarsArena);
    v("_requiredStarsTool", _requiredStarsTool);
    v("_buttonValue", _buttonValue);
    v("_playerMenu", _playerMenu);
    v("_arenaMenu", _arenaMenu);
    v("_toolsMenu", _toolsMenu);
}

void MenuButtons::on_create() {
    FirstRunArrays arrays;
    if (run_first_run(services().prefs(), arrays)) {
        _activePrefabPlayers = std::move(arrays.players);
        _activePrefabArenas = std::move(arrays.arenas);
        _activePrefabTools = std::move(arrays.tools);
    }
}

void MenuButtons::on_start() {
    // The shop works on copies of the stored ownership arrays.
    Prefs& prefs = services().prefs();
    Log& log = services().log();
    _activePrefabPlayers = read_int_array(prefs, log, keys::kActivePrefabPlayers);
    _activePrefabArenas = read_int_array(prefs, log, keys::kActivePrefabArenas);
    _activePrefabTools = read_int_array(prefs, log, keys::kActivePrefabTools);
}

}  // namespace ga

namespace ga {

bool MenuButtons::invoke(std::string_view operation, const std::vector<OpArg>& args) {
    if (operation == "PlayGame" && args.empty()) {
        PlayGame();
        return true;
    }
    return false;
}

void MenuButtons::raise_button_sound() {
    if (auto* audio = scene().find_component<ManageAudio>()) audio->_buttonPressed = 1;
}

void MenuButtons::PlayGame() {
    services().scenes().load(SceneManager::kMatchScene);
    raise_button_sound();
}

}  // namespace ga
