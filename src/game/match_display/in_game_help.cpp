/*
 * Drives the help panel through timed sequences. Start-up looks up the panel's images and label;
 * the frame step then waits for InGameText to fill the podium faces, starts the opening showing,
 * and from then on watches the attack indicator. Once that is active, it looks for bots whose kind
 * differs from the player's and starts a showing for each. _findNextOtherPlayer stops the search
 * after the first frame that finds one.
 */
#include "game/match_display/in_game_help.hpp"

#include <algorithm>

#include "game/indices.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/match_display/in_game_text.hpp"
#include "platform/fields.hpp"
#include "platform/scenes.hpp"

namespace ga {
namespace {

template <class T>
Handle<T> component_of_child(Object* parent, std::size_t index) {
    Object* child = parent ? parent->child(index) : nullptr;
    return child ? Handle<T>(child->get_component<T>()) : Handle<T>{};
}

// The tag of a character's child 0: its kind number as text.
const std::string* kind_tag(const Object& character) {
    const Object* part = character.child(character::kKindChildA);
    return part ? &part->tag() : nullptr;
}

}  // namespace

void InGameHelp::visit_fields(FieldVisitor& v) {
    v("_inGameHelp", _inGameHelp);
    v("__podiumPlayerImage", __podiumPlayerImage);
    v("__attack", __attack);
    v("__otherPlayers", __otherPlayers);
    v("_myPlayerImg", _myPlayerImg);
    v("_otherPlayerImg", _otherPlayerImg);
    v("_helpTxt", _helpTxt);
    v("_timeOn", _timeOn);
    v("_findNextOtherPlayer", _findNextOtherPlayer);
    v("_helpTxtChange", _helpTxtChange);
}

void InGameHelp::on_start() {
    _myPlayerImg = component_of_child<Image>(_inGameHelp, kMyFaceChild);
    _otherPlayerImg = component_of_child<Image>(_inGameHelp, kOtherFaceChild);
    _helpTxt = component_of_child<Label>(_inGameHelp, kTextChild);
    _timeOn = 15.0f;
    if (const auto* director = scene().find_component<InstantiatePlayer>()) __otherPlayers = director->otherPlayers;
}

void InGameHelp::on_frame() {
    const auto* director = scene().find_component<InstantiatePlayer>();
    if (__podiumPlayerImage.empty()) {
        // The first frame: the podium's faces are complete by now.
        const auto* names = scene().find_component<InGameText>();
        // An empty list means InGameText has not filled it yet, so the step tries again next
        // frame. Once copied, the list is no longer empty and this block is passed over.
        if (!director || !names || names->PodiumPlayerImage.empty()) return;
        __attack = director->attack;
        __podiumPlayerImage = names->PodiumPlayerImage;
        // Both handles now name the same label, so the sequence skips its text copy and the
        // authored text stays.
        _helpTxtChange = _helpTxt;
        start_sequence(UpdateInGameHelp(_inGameHelp, _myPlayerImg, _otherPlayerImg, __podiumPlayerImage[0],
                                        __podiumPlayerImage[0], _helpTxt, _helpTxtChange, _timeOn));
    }
    if (!__attack || !__attack->active_self()) {
        // The attack indicator shows when the any-kind phase begins.
        __attack = director ? director->attack : nullptr;
        return;
    }
    // The flag is tested here and not inside the loop, so the frame that sets it still goes
    // through the remaining bots.
    if (_findNextOtherPlayer == 1) return;

    Object* player = __otherPlayers.size() > slots::kPlayer ? __otherPlayers[slots::kPlayer] : nullptr;
    // The index i reads both lists, so the shorter one sets the bound.
    const std::size_t roster = std::min(__otherPlayers.size(), __podiumPlayerImage.size());
    for (std::size_t i = slots::kFirstBot; i < roster; ++i) {
        Object* bot = __otherPlayers[i];
        if (!player || !bot || !player->active_self() || !bot->active_self()) continue;
        const std::string* own = kind_tag(*player);
        const std::string* other = kind_tag(*bot);
        if (!own || !other || *own == *other) continue;
        // Every bot that qualifies starts its own showing, so the face left
        // on the panel is the last one's.
        _findNextOtherPlayer = 1;
        // This handle is the panel's own label, so the new words appear at once, even while the
        // opening showing is still running.
        if (Label* change = _helpTxtChange.get()) change->text = kAnyKindText;
        start_sequence(UpdateInGameHelp(_inGameHelp, _myPlayerImg, _otherPlayerImg, __podiumPlayerImage[0],
                                        __podiumPlayerImage[i], _helpTxt, _helpTxtChange, _timeOn));
    }
}

// A coroutine keeps its own copies of these by-value parameters, so later changes to the
// component's fields do not reach a running showing. The pointers taken from the handles are used
// only before the wait.
Sequence InGameHelp::UpdateInGameHelp(Object* _inGameHelp_, Handle<Image> _myPlayerImg_, Handle<Image> _otherPlayerImg_,
                                      Handle<Image> __podiumPlayerImage_, Handle<Image> __podiumPlayerImageI_,
                                      Handle<Label> _helpTxt_, Handle<Label> _helpTxtChange_, float _timeOn_) {
    if (_inGameHelp_ && !_inGameHelp_->active_self()) _inGameHelp_->set_active(true);
    Image* mine = _myPlayerImg_.get();
    Image* theirs = _otherPlayerImg_.get();
    const Image* podium_mine = __podiumPlayerImage_.get();
    const Image* podium_theirs = __podiumPlayerImageI_.get();
    if (mine && podium_mine) mine->sprite = podium_mine->sprite;
    if (theirs && podium_theirs) theirs->sprite = podium_theirs->sprite;
    Label* to = _helpTxt_.get();
    const Label* from = _helpTxtChange_.get();
    if (to && from && to != from) to->text = from->text;
    co_await wait_seconds(_timeOn_);
    // Showings can overlap: with one started at 0 s and another at 10 s, each lasting 15 s, the
    // first hides the panel at 15 s and the second finds it already hidden at 25 s.
    if (_inGameHelp_ && _inGameHelp_->active_self()) _inGameHelp_->set_active(false);
    co_await next_frame();
}

}  // namespace ga
