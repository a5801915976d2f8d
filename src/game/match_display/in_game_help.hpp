// The help prompt. The match opens with the help panel up for 15 seconds,
// the player's face in both places and the panel's authored text. Once the
// any-kind phase begins (the attack indicator shows), it says "Grab ANY
// player!" with the player's face beside a bot of another kind, for another
// 15 seconds, once per match.
//
// Each showing is a help sequence: show the panel, copy the faces and the
// text, wait, hide. Sequences never cancel one another, so a prompt that
// comes 10 seconds in still goes when the opening one ends, 5 seconds later.
// The component sits on an object that is never switched off: on the panel
// itself, hiding the panel would end its own sequences.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/frame.hpp"
#include "platform/objects.hpp"
#include "platform/ui.hpp"

namespace ga {

class InGameHelp : public Component {
public:
    static constexpr std::string_view kTypeName = "InGameHelp";
    static constexpr std::string_view kAnyKindText = "Grab ANY player!";
    // Panel children, by index.
    static constexpr std::size_t kMyFaceChild = 1;
    static constexpr std::size_t kOtherFaceChild = 2;
    static constexpr std::size_t kTextChild = 3;

    Object* _inGameHelp = nullptr;                   // set in the scene: the help panel
    std::vector<Handle<Image>> __podiumPlayerImage;  // NOLINT(bugprone-reserved-identifier): scene data binds this name
    Object* __attack = nullptr;                      // NOLINT(bugprone-reserved-identifier): scene data binds this name
    SharedArray<Object*> __otherPlayers;             // NOLINT(bugprone-reserved-identifier): scene data binds this name
    Handle<Image> _myPlayerImg;
    Handle<Image> _otherPlayerImg;
    Handle<Label> _helpTxt;
    float _timeOn = 15.0f;                  // seconds the panel stays up
    std::int32_t _findNextOtherPlayer = 0;  // 1 once the any-kind prompt was given
    Handle<Label> _helpTxtChange;           // the text a sequence copies into _helpTxt

    void visit_fields(FieldVisitor& v) override;
    void on_start() override;
    void on_frame() override;

    Sequence UpdateInGameHelp(Object* _inGameHelp_, Handle<Image> _myPlayerImg_, Handle<Image> _otherPlayerImg_,
                              Handle<Image> __podiumPlayerImage_,
                              Handle<Image> __podiumPlayerImageI_,  // NOLINT(bugprone-reserved-identifier)
                              Handle<Label> _helpTxt_, Handle<Label> _helpTxtChange_, float _timeOn_);
};

}  // namespace ga
