/*
 * Runs the menu's shop, its three item panels, the sound switch, the name field and the start of a
 * match. Presses arrive by name through invoke(). The three item families share one code path,
 * with refs() supplying the fields and store keys that differ. Buying takes two steps: select()
 * records item, price and family and opens the dialog, then BuyItem() charges and stores the
 * ownership, or CancelItem() drops it. Badges are recomputed after every frame from the ownership
 * copies and the stored balance, so no handler has to refresh them.
 */
#include "game/menu/menu_buttons.hpp"

#include <string>

#include "game/ads/ad_banner_manager.hpp"
#include "game/audio/manage_audio.hpp"
#include "game/indices.hpp"
#include "game/progress/catalogue.hpp"
#include "game/progress/first_run.hpp"
#include "game/progress/int_array_store.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/fields.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"

namespace ga {

namespace {

// Accepts null so that callers can pass the result of a lookup unchecked, and calls set_active
// only on a real change.
void show(Object* o, bool on) {
    if (o && o->active_self() != on) o->set_active(on);
}

// Folds a handle that yields no component into a null object, which show() and enable_animator()
// accept.
Object* object_of(const ComponentHandle& h) {
    Component* c = h.get();
    return c ? &c->object() : nullptr;
}

void enable_animator(Object* o, bool on) {
    if (!o) return;
    if (auto* a = o->get_component<Animator>(); a && a->enabled() != on) a->set_enabled(on);
}

// The item button of badge n: the badge's parent.
Object* item_button(std::span<const Handle<Image>> badges, std::size_t n) {
    // Null means either that n is past the badge list or that the badge is gone; callers treat
    // both as an item without a button.
    Object* badge = n < badges.size() ? object_of(badges[n]) : nullptr;
    return badge ? badge->parent() : nullptr;
}

}  // namespace

// What differs between the three families, as references into the fields.
struct MenuButtons::FamilyRefs {
    // The reference members write straight through to the MenuButtons object, so a FamilyRefs must
    // not outlive it.
    std::vector<std::int32_t>& ownership;
    std::string_view ownership_key;
    std::string_view selection_key;
    const std::vector<std::int32_t>& prices;
    const std::vector<Handle<Image>>& badges;
    Handle<Image>& selection_image;
    Object*& remembered_highlight;
    // 1 while a purchase in this family waits for the dialog's answer.
    std::int32_t& pending_flag;
    Object*& panel;
    // Whether select() raises the button sound before it checks anything.
    bool sound_on_entry;
};

// The values are matched to the struct's members by position. Several neighbours share a type, so
// swapping two of them would still compile and would mix up keys or pictures. The return after the
// switch serves the tool family and gives every path a result.
MenuButtons::FamilyRefs MenuButtons::refs(Family f) {
    switch (f) {
        case Family::player:
            return {_activePrefabPlayers,
                    keys::kActivePrefabPlayers,
                    keys::kPlayerSelected,
                    _requiredStarsPlayer,
                    _buyOrNoMoneyImg,
                    _playerSelected,
                    _previousParticleEffectPlayer,
                    _playerMenu,
                    _playerMenuEmpty,
                    false};
        case Family::arena:
            return {_activePrefabArenas,
                    keys::kActivePrefabArenas,
                    keys::kArenaSelected,
                    _requiredStarsArena,
                    _buyOrNoMoneyArenaImg,
                    _arenaSelected,
                    _previousParticleEffectArena,
                    _arenaMenu,
                    _arenaMenuEmpty,
                    true};
        case Family::tool: break;
    }
    return {_activePrefabTools,
            keys::kActivePrefabTools,
            keys::kGrabberSelected,
            _requiredStarsTool,
            _buyOrNoMoneyToolImg,
            _toolSelected,
            _previousParticleEffectTool,
            _toolsMenu,
            _toolMenuEmpty,
            true};
}

// The length of each price list also sets which item numbers select() accepts.
MenuButtons::MenuButtons()
    : _requiredStarsPlayer(kCharacterPrices.begin(), kCharacterPrices.end()),
      _requiredStarsArena(kArenaPrices.begin(), kArenaPrices.end()),
      _requiredStarsTool(kToolPrices.begin(), kToolPrices.end()) {}

// The strings are the names the fields are bound by, so they have to stay as they are even if a
// member is renamed.
void MenuButtons::visit_fields(FieldVisitor& v) {
    v("_myPlayerName", _myPlayerName);
    v("_changePlName", _changePlName);
    v("_buyOrNoMoneyImg", _buyOrNoMoneyImg);
    v("_buyOrNoMoneyArenaImg", _buyOrNoMoneyArenaImg);
    v("_buyOrNoMoneyToolImg", _buyOrNoMoneyToolImg);
    v("_buySprite", _buySprite);
    v("_noMoneySprite", _noMoneySprite);
    v("_buyItem", _buyItem);
    v("_notEnoughStars", _notEnoughStars);
    v("_particleEffect", _particleEffect);
    v("_playerSelected", _playerSelected);
    v("_arenaSelected", _arenaSelected);
    v("_toolSelected", _toolSelected);
    v("_playerMenuEmpty", _playerMenuEmpty);
    v("_arenaMenuEmpty", _arenaMenuEmpty);
    v("_toolMenuEmpty", _toolMenuEmpty);
    v("_onOffSound", _onOffSound);
    v("_soundOn", _soundOn);
    v("_soundOff", _soundOff);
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
    v("_previousParticleEffectPlayer", _previousParticleEffectPlayer);
    v("_previousParticleEffectArena", _previousParticleEffectArena);
    v("_previousParticleEffectTool", _previousParticleEffectTool);
}

void MenuButtons::on_create() {
    FirstRunArrays arrays;
    // The arrays are taken over only when the first run reports true. on_start() replaces all
    // three with what it reads from the store, so these values do not outlast it.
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
    for (Family f : kFamilies) show_selection(f);
    // Has to follow the three reads above, since each badge's state is worked out from the
    // ownership arrays.
    refresh_badges();
    set_sound_picture();
}

// Turns the stored item number into a lit highlight, a running animator and the family's selection
// picture. It switches no other item off; that is left to select().
void MenuButtons::show_selection(Family f) {
    FamilyRefs r = refs(f);
    Prefs& prefs = services().prefs();
    std::int32_t s = prefs.get_int(r.selection_key);
    // A hand-edited store can name an item with no button (tools 12 to 19
    // have none): the family falls back to item 0, as the match does, and
    // the store is put right so that shop, store and match agree.
    if (s < 0 || !item_button(r.badges, static_cast<std::size_t>(s))) {
        if (!item_button(r.badges, 0)) return;  // a family without buttons shows nothing
        services().log().error("\"" + std::string(r.selection_key) + "\" is " + std::to_string(s) +
                               ", which the menu has no button for; item 0 is selected instead");
        s = 0;
        prefs.set_int(r.selection_key, 0);
    }
    // Not null here: either the stored item had a button, or item 0 was checked before s was set
    // to 0.
    Object* button = item_button(r.badges, static_cast<std::size_t>(s));
    Object* highlight = button->child(shop::kItemHighlight);
    show(highlight, true);
    // select() puts this highlight out when another item is chosen, and toggle_panel() uses it to
    // light one family at a time.
    r.remembered_highlight = highlight;
    enable_animator(button, true);
    const auto* picture = button->get_component<Image>();
    if (Image* selected = r.selection_image.get(); selected && picture) selected->sprite = picture->sprite;
}

// This is how a purchase reaches the badges: BuyItem() changes only the balance and the ownership,
// and the pictures follow here.
void MenuButtons::on_after_frame() { refresh_badges(); }

void MenuButtons::refresh_badges() {
    const Prefs& prefs = services().prefs();
    for (Family f : kFamilies) {
        FamilyRefs r = refs(f);
        for (std::size_t i = 0; i < r.badges.size(); ++i) {
            Image* badge = r.badges[i].get();
            if (!badge) continue;
            // A badge beyond the end of the price list is evaluated at price 0 instead of reading
            // past it.
            const ItemState state = item_state(ownership_at(r.ownership, i), prefs.get_int(keys::kCoinsTotal),
                                               i < r.prices.size() ? r.prices[i] : 0);
            Object* o = &badge->object();
            switch (state) {
                // Only the badge goes; its parent, the item button, stays, so an owned item can
                // still be pressed and selected.
                case ItemState::owned: show(o, false); break;
                case ItemState::affordable:
                    badge->sprite = _buySprite;
                    enable_animator(o, true);
                    show(o, true);
                    break;
                case ItemState::locked:
                    badge->sprite = _noMoneySprite;
                    enable_animator(o, false);
                    show(o, true);
                    break;
                // Leaves the badge's picture and visibility as they were.
                case ItemState::none: break;
            }
        }
    }
}

void MenuButtons::SelectPlayer(std::int32_t _buttonValue_) { select(Family::player, _buttonValue_); }
void MenuButtons::SelectArena(std::int32_t _buttonValue_) { select(Family::arena, _buttonValue_); }
void MenuButtons::SelectTool(std::int32_t _buttonValue_) { select(Family::tool, _buttonValue_); }

// One press has four outcomes. An owned item that is not selected becomes the selection; an
// unowned one within the balance opens the buy dialog; an unowned one beyond it opens the
// not-enough-stars window; the item already selected changes nothing. At price 50, a balance of 50
// opens the dialog and 49 does not.
void MenuButtons::select(Family f, std::int32_t n) {
    FamilyRefs r = refs(f);
    Prefs& prefs = services().prefs();
    // Arenas and tools sound on every press, even a refused one. Characters sound only in the
    // select and buy branches below. Raising it twice in one press is harmless, as it just sets
    // the same flag to 1 again.
    if (r.sound_on_entry) raise_button_sound();
    // Item numbers come from the scene's buttons; one outside the tables
    // (a script pressing with a made-up argument) is refused, not read past.
    if (n < 0 || static_cast<std::size_t>(n) >= r.prices.size()) {
        services().log().error("no item " + std::to_string(n) + " in this family");
        return;
    }
    const auto item = static_cast<std::size_t>(n);
    const std::int32_t price = r.prices[item];
    const std::int32_t owned = ownership_at(r.ownership, item);
    // The second test matters for the highlights: the new one is lit before the remembered one is
    // put out, so if both were the same object the selected item would end up dark.
    if (owned == 1 && n != prefs.get_int(r.selection_key)) {
        raise_button_sound();
        prefs.set_int(r.selection_key, n);
        Object* button = item_button(r.badges, item);
        Object* highlight = button ? button->child(shop::kItemHighlight) : nullptr;
        show(highlight, true);
        enable_animator(button, true);
        if (r.remembered_highlight) {
            show(r.remembered_highlight, false);
            enable_animator(r.remembered_highlight->parent(), false);
        }
        // Replaced only after the old highlight has been put out, because this field is the only
        // record of which one that was.
        r.remembered_highlight = highlight;
        const Image* picture = button ? button->get_component<Image>() : nullptr;
        if (Image* selected = r.selection_image.get(); selected && picture) selected->sprite = picture->sprite;
        return;
    }
    if (owned == 0 && prefs.get_int(keys::kCoinsTotal) >= price) {
        raise_button_sound();
        Object* dialog = object_of(_buyItem);
        if (dialog && dialog->active_self()) return;  // the pending buy stays
        // Written only after the check for an open dialog. BuyItem() charges from these two
        // fields, so a press on another item while the dialog is up must not change them: the
        // player would pay a price other than the one shown.
        _buttonValue = n;
        _requiredStars = price;
        if (dialog) {
            if (Object* have = dialog->child(shop::kDialogHave))
                if (auto* l = have->get_component<Label>())
                    l->text = "YOU HAVE: " + std::to_string(prefs.get_int(keys::kCoinsTotal)) + " x ";
            if (Object* pay = dialog->child(shop::kDialogPay))
                if (auto* l = pay->get_component<Label>()) l->text = "PAY NOW: " + std::to_string(price) + " x ";
        }
        // Exactly one of the three becomes 1, so BuyItem() books the item to a single family even
        // if an earlier flag was still set.
        _playerMenu = f == Family::player ? 1 : 0;
        _arenaMenu = f == Family::arena ? 1 : 0;
        _toolsMenu = f == Family::tool ? 1 : 0;
        show(dialog, true);
        return;
    }
    // The branch above took every price within the balance, so an unowned item that gets here
    // costs more than the player has.
    if (owned == 0) {
        if (auto* audio = scene().find_component<ManageAudio>()) audio->_notEnoughStar = 1;
        show(object_of(_notEnoughStars), true);
    }
}

// Completes the purchase select() prepared, and relies on the item, price and flag it left. With
// 120 stars and a price of 50 the store goes to 70, then the family's whole ownership array is
// written back under its key. The new item is not selected; that takes another press, which then
// finds it owned.
void MenuButtons::BuyItem() {
    raise_button_sound();
    Prefs& prefs = services().prefs();
    prefs.set_int(keys::kCoinsTotal, prefs.get_int(keys::kCoinsTotal) - _requiredStars);
    show(object_of(_buyItem), false);
    for (Family f : kFamilies) {
        FamilyRefs r = refs(f);
        if (r.pending_flag != 1) continue;
        // The sign is tested before the cast, since -1 would turn into a huge index.
        if (_buttonValue >= 0) set_owned(r.ownership, static_cast<std::size_t>(_buttonValue));
        write_int_array(prefs, r.ownership_key, r.ownership);
        r.pending_flag = 0;
    }
}

// Closes both windows, so it can answer the buy dialog as well as the not-enough-stars window. The
// item and price fields keep their old values; the next select() that opens the dialog overwrites
// them.
void MenuButtons::CancelItem() {
    raise_button_sound();
    _playerMenu = 0;
    _arenaMenu = 0;
    _toolsMenu = 0;
    show(object_of(_buyItem), false);
    show(object_of(_notEnoughStars), false);
}

void MenuButtons::PlayerMenu() { toggle_panel(Family::player); }
void MenuButtons::ArenaMenu() { toggle_panel(Family::arena); }
void MenuButtons::ToolMenu() { toggle_panel(Family::tool); }

// Opens or closes one family's panel and brings the selection animators and highlights into line
// with it. A missing panel counts as closed.
void MenuButtons::toggle_panel(Family own) {
    FamilyRefs r = refs(own);
    const bool was_open = r.panel && r.panel->active_self();
    if (r.panel) r.panel->set_active(!was_open);
    // Opening a panel leaves only its own selection button animated; closing it sets all three
    // going again. Opening the arenas, for example, stops the character and tool animators.
    // was_open has to be read before the panel is switched for this to hold.
    for (Family f : kFamilies) {
        Object* selection = object_of(refs(f).selection_image);
        enable_animator(selection ? selection->parent() : nullptr, was_open || f == own);
    }
    raise_button_sound();
    // Opening or closing any panel dismisses the new-item badges: EnableUnlockItemsText hides all
    // three in the menu while this is 0.
    services().prefs().set_int(keys::kEnableNewImage, 0);
    show(r.remembered_highlight, true);
    // Afterwards only this family's highlight is lit. The other selections themselves are
    // untouched, and opening their panel lights them again.
    bool other_on = false;
    for (Family f : kFamilies)
        if (f != own && refs(f).remembered_highlight && refs(f).remembered_highlight->active_self()) other_on = true;
    if (other_on)
        for (Family f : kFamilies)
            if (f != own) show(refs(f).remembered_highlight, false);
}

void MenuButtons::set_sound_picture() {
    // Only the scene with build index 0, the menu, gets the picture.
    if (services().scenes().active_build_index() != 0) return;
    Button* b = _onOffSound.get();
    Image* img = b ? b->image.get() : nullptr;
    if (!img) return;
    // A stored value other than 0 or 1 leaves the picture alone.
    const std::int32_t sound = services().prefs().get_int(keys::kEnableSound);
    if (sound == 1) img->overrideSprite = _soundOn;
    else if (sound == 0)
        img->overrideSprite = _soundOff;
}

// Flips the stored setting between 1 and 0 and ignores any other value. The button's image is
// optional: without it the setting still changes.
void MenuButtons::OnOffSoundAndChangeImageBtn() {
    Prefs& prefs = services().prefs();
    Button* b = _onOffSound.get();
    Image* img = b ? b->image.get() : nullptr;
    const std::int32_t sound = prefs.get_int(keys::kEnableSound);
    if (sound == 1) {
        prefs.set_int(keys::kEnableSound, 0);
        if (img) img->overrideSprite = _soundOff;
    } else if (sound == 0) {
        prefs.set_int(keys::kEnableSound, 1);
        if (img) img->overrideSprite = _soundOn;
        // Only switching on needs this request to ManageAudio; switching off changes just the
        // stored setting and the picture.
        if (auto* audio = scene().find_component<ManageAudio>()) audio->_backgroundSound = 1;
    }
}

void MenuButtons::PlayButtonSound() { raise_button_sound(); }

void MenuButtons::ChangePlName() {
    InputField* field = _changePlName.get();
    // An empty field keeps the name already stored.
    if (!field || field->text.empty()) return;
    Prefs& prefs = services().prefs();
    prefs.set_string(keys::kActivePlayerName, field->text);
    // Read back from the store, so the label shows what StatsWindow will read under the same key.
    if (Label* l = _myPlayerName.get()) l->text = prefs.get_string(keys::kActivePlayerName);
}

void MenuButtons::PlayGame() {
    services().scenes().load(SceneManager::kMatchScene);
    raise_button_sound();
    // Everything below applies only when ads are enabled, so a step needed on every start of a
    // match belongs above this return.
    if (services().prefs().get_int(keys::kEnableAds) != 1) return;
    if (auto* banners = scene().find_component<AdBannerManager>()) {
        // Either banner may be absent without the other, hence the separate checks.
        if (banners->bannerViewTop) banners->bannerViewTop->destroy();
        if (banners->bannerViewBottom) banners->bannerViewBottom->destroy();
    }
}

void MenuButtons::FadeAlpha(Image* _lockPlayers_, float _alpha_) {
    // Changes the alpha alone; the image keeps its red, green and blue.
    if (_lockPlayers_) _lockPlayers_->color.a = _alpha_;
}

// Plays nothing itself but leaves a request on ManageAudio. In a scene without that component the
// press is silent.
void MenuButtons::raise_button_sound() {
    if (auto* audio = scene().find_component<ManageAudio>()) audio->_buttonPressed = 1;
}

// Picks the handler by argument count first, then by name. True means a handler was called, not
// that it achieved anything: SelectPlayer with a number outside the price list logs an error and
// still returns true. False means an unknown name, a wrong count or a wrong argument type. A new
// operation has to be added here to be reachable by name.
bool MenuButtons::invoke(std::string_view operation, const std::vector<OpArg>& args) {
    if (args.size() == 1) {
        const auto* n = std::get_if<std::int32_t>(&args[0]);
        if (!n) return false;
        if (operation == "SelectPlayer") SelectPlayer(*n);
        else if (operation == "SelectArena")
            SelectArena(*n);
        else if (operation == "SelectTool")
            SelectTool(*n);
        else
            return false;
        return true;
    }
    if (args.size() == 2 && operation == "FadeAlpha") {
        const auto* h = std::get_if<ComponentHandle>(&args[0]);
        const auto* a = std::get_if<float>(&args[1]);
        if (!h || !a) return false;
        // A handle that yields null and a component that is not an Image both come out of the cast
        // as null, so one check covers them.
        auto* img = dynamic_cast<Image*>(h->get());
        if (!img) return false;
        FadeAlpha(img, *a);
        return true;
    }
    // What remains are operations without arguments, so BuyItem sent with two arguments is refused
    // here instead of having them ignored.
    if (!args.empty()) return false;
    if (operation == "BuyItem") BuyItem();
    else if (operation == "CancelItem")
        CancelItem();
    else if (operation == "PlayerMenu")
        PlayerMenu();
    else if (operation == "ArenaMenu")
        ArenaMenu();
    else if (operation == "ToolMenu")
        ToolMenu();
    else if (operation == "OnOffSoundAndChangeImageBtn")
        OnOffSoundAndChangeImageBtn();
    else if (operation == "PlayButtonSound")
        PlayButtonSound();
    else if (operation == "ChangePlName")
        ChangePlName();
    else if (operation == "PlayGame")
        PlayGame();
    else
        return false;
    return true;
}

}  // namespace ga
