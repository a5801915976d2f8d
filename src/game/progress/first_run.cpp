#include "game/progress/first_run.hpp"

#include "game/progress/catalogue.hpp"
#include "game/progress/int_array_store.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/prefs.hpp"

namespace ga {

bool run_first_run(Prefs& prefs, FirstRunArrays& arrays) {
    if (prefs.get_int(keys::kEnableGame) != 0) return false;

    // The marker goes first: a run cut short after it never writes defaults
    // over real progress again.
    prefs.set_int(keys::kEnableGame, 1);
    prefs.set_int(keys::kCoinsTotal, 0);
    prefs.set_string(keys::kActivePlayerName, "Player");
    prefs.set_int(keys::kPlayerSelected, 0);
    prefs.set_int(keys::kGrabberSelected, 0);
    prefs.set_int(keys::kArenaSelected, 0);

    // Characters 0, 1 and 2, arena 0 and grab tool 0 are free.
    arrays.players.assign(kCatalogueSize, 0);
    arrays.players[0] = arrays.players[1] = arrays.players[2] = 1;
    write_int_array(prefs, keys::kActivePrefabPlayers, arrays.players);
    arrays.arenas.assign(kCatalogueSize, 0);
    arrays.arenas[0] = 1;
    write_int_array(prefs, keys::kActivePrefabArenas, arrays.arenas);
    arrays.tools.assign(kCatalogueSize, 0);
    arrays.tools[0] = 1;
    write_int_array(prefs, keys::kActivePrefabTools, arrays.tools);

    prefs.set_int(keys::kEnableNewImage, 0);
    prefs.set_int(keys::kEnableSound, 1);
    prefs.set_int(keys::kPlayInterstitial, 0);
    prefs.set_int(keys::kEnableAds, 1);
    return true;
}

}  // namespace ga
