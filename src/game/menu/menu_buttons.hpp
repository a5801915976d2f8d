// The menu scene's main component. Its creation step writes the first-run
// defaults, before any other component of the menu reads the store.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/objects.hpp"
#include "platform/ui.hpp"

namespace ga {

class MenuButtons : public Component, public Operable {
public:
    static constexpr std::string_view kTypeName = "MenuButtons";

    MenuButtons();

    std::int32_t _requiredStars = 0;
    std::vector<std::int32_t> _activePrefabPlayers;
    std::vector<std::int32_t> _activePrefabArenas;
    std::vector<std::int32_t> _activePrefabTools;
    std::vector<std::int32_t> _requiredStarsPlayer;
    std::vector<std::int32_t> _requiredStarsArena;
    std::vector<std::int32_t> _requiredStarsTool;
    std::int32_t _buttonValue = 0;
    std::int32_t _playerMenu = 0;
    std::int32_t _arenaMenu = 0;
    std::int32_t _toolsMenu = 0;

    void on_create() override;
    void on_start() override;
    void visit_fields(FieldVisitor& v) override;
    bool invoke(std::string_view operation, const std::vector<OpArg>& args) override;

    // Starts a match: the scene is requested first, then the click sounds.
    void PlayGame();

private:
    void raise_button_sound();
};

}  // namespace ga
