// The shipped menu scene, started, with what its tests look at by name.
#pragma once

#include <string>
#include <vector>

#include "game/audio/manage_audio.hpp"
#include "game/menu/enable_unlock_items_text.hpp"
#include "game/menu/menu_buttons.hpp"
#include "game/menu/menu_text.hpp"
#include "game/progress/int_array_store.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/ui.hpp"
#include "support/match_world.hpp"

namespace ga::test {

// Gives menu tests short access to the start menu: own() and balance() fill the stored progress,
// open() loads the scene and runs its first frame, and the lookups then search whatever scene the
// engine holds at that moment. Those that return a reference dereference the found component at
// once, so a scene holding it must be loaded first.
struct MenuWorld : MatchWorld {
    MenuWorld() : MatchWorld(1) {}

    // Loads the menu and runs its first frame (start-ups, one refresh).
    void open() {
        engine->load("01 StartMenu");
        frames(1);
    }
    Object* find(const std::string& path) { return engine->scene()->find(path); }
    MenuButtons& mb() { return *engine->scene()->find_component<MenuButtons>(); }
    ManageAudio& audio() { return *engine->scene()->find_component<ManageAudio>(); }
    void own(std::string_view key, std::vector<std::int32_t> items) {
        // Replaces the whole stored array: own(key, {0, 3}) leaves ones at 0 and 3 and zeros in
        // the other 18 entries. Indexes must lie in 0 to 19.
        std::vector<std::int32_t> a(20, 0);
        for (auto i : items) a[static_cast<std::size_t>(i)] = 1;
        write_int_array(prefs, key, a);
    }
    std::vector<std::int32_t> owned(std::string_view key) { return read_int_array(prefs, log, key); }
    std::int32_t stored(std::string_view key) const { return prefs.get_int(key, 0); }
    void balance(std::int32_t stars) { prefs.set_int(keys::kCoinsTotal, stars); }
    bool shown(const std::string& path) {
        // A path that finds nothing counts as not shown.
        Object* o = find(path);
        return o && o->active_in_hierarchy();
    }
    // Clears the sound requests, so a test sees what one call raised.
    void quiet() {
        audio()._buttonPressed = 0;
        audio()._notEnoughStar = 0;
        audio()._backgroundSound = 0;
    }
    static std::string panel(int family) {
        static const char* names[] = {"Canvas/PlayerMenuEmpty", "Canvas/ArenaMenuEmpty", "Canvas/ToolMenuEmpty"};
        return names[family];
    }
    static std::string item(int family, int n) {
        // Pads to two digits: item(1, 4) gives "Canvas/ArenaMenuEmpty/Item04".
        return panel(family) + "/Item" + (n < 10 ? "0" : "") + std::to_string(n);
    }
    Object* highlight(int family, int n) { return find(item(family, n) + "/Highlight"); }
    Animator* animator(const std::string& path) { return find(path)->get_component<Animator>(); }
};

}  // namespace ga::test
