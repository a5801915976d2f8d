// The menu scene's main component: the shop of characters, arenas and grab
// tools (badges, selection, the buy dialog), the family panels and their
// tabs, the sound switch, the name change and the start of a match. Its
// creation step writes the first-run defaults, before any other component of
// the menu reads the store.
//
// Scene layout it relies on: an item button is the parent of its badge; its
// child 1 is its highlight; it carries one animator. A family's selection
// image is a child of the family's tab, which carries one animator.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/objects.hpp"
#include "platform/ui.hpp"

namespace ga {

class MenuButtons : public Component, public Operable {
public:
    static constexpr std::string_view kTypeName = "MenuButtons";

    MenuButtons();

    Handle<Label> _myPlayerName;
    Handle<InputField> _changePlName;
    std::vector<Handle<Image>> _buyOrNoMoneyImg;  // character badges, by item number
    std::vector<Handle<Image>> _buyOrNoMoneyArenaImg;
    std::vector<Handle<Image>> _buyOrNoMoneyToolImg;
    const Sprite* _buySprite = nullptr;
    const Sprite* _noMoneySprite = nullptr;
    Handle<Image> _buyItem;         // the buy dialog
    Handle<Image> _notEnoughStars;  // the not-enough-stars dialog
    Object* _particleEffect = nullptr;
    Handle<Image> _playerSelected;  // selection images, each a child of its tab
    Handle<Image> _arenaSelected;
    Handle<Image> _toolSelected;
    Object* _playerMenuEmpty = nullptr;  // family panels
    Object* _arenaMenuEmpty = nullptr;
    Object* _toolMenuEmpty = nullptr;
    Handle<Button> _onOffSound;
    const Sprite* _soundOn = nullptr;
    const Sprite* _soundOff = nullptr;
    std::int32_t _requiredStars = 0;  // price of the pending buy
    std::vector<std::int32_t> _activePrefabPlayers;
    std::vector<std::int32_t> _activePrefabArenas;
    std::vector<std::int32_t> _activePrefabTools;
    std::vector<std::int32_t> _requiredStarsPlayer;
    std::vector<std::int32_t> _requiredStarsArena;
    std::vector<std::int32_t> _requiredStarsTool;
    std::int32_t _buttonValue = 0;  // item number of the pending buy
    std::int32_t _playerMenu = 0;   // which family the pending buy belongs to
    std::int32_t _arenaMenu = 0;
    std::int32_t _toolsMenu = 0;
    Object* _previousParticleEffectPlayer = nullptr;  // the highlight shown in each family
    Object* _previousParticleEffectArena = nullptr;
    Object* _previousParticleEffectTool = nullptr;

    void on_create() override;
    void on_start() override;
    void on_after_frame() override;
    void visit_fields(FieldVisitor& v) override;
    bool invoke(std::string_view operation, const std::vector<OpArg>& args) override;

    void SelectPlayer(std::int32_t _buttonValue_);
    void SelectArena(std::int32_t _buttonValue_);
    void SelectTool(std::int32_t _buttonValue_);
    void BuyItem();
    void CancelItem();

    void PlayerMenu();
    void ArenaMenu();
    void ToolMenu();
    void OnOffSoundAndChangeImageBtn();
    void PlayButtonSound();
    void ChangePlName();
    // Starts a match: the scene is requested first, then the click sounds.
    void PlayGame();
    static void FadeAlpha(Image* _lockPlayers_, float _alpha_);

    // Owned, affordable or locked, for every badge of every family.
    void refresh_badges();

private:
    enum class Family : std::uint8_t { player, arena, tool };
    static constexpr Family kFamilies[] = {Family::player, Family::arena, Family::tool};
    struct FamilyRefs;
    FamilyRefs refs(Family f);

    void select(Family f, std::int32_t n);
    void toggle_panel(Family f);
    void show_selection(Family f);
    void set_sound_picture();
    void raise_button_sound();
};

}  // namespace ga
