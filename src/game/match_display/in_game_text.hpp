// Names and the podium bar. At start-up every character gets its name tag:
// the stored player name on the player's character, a name drawn from the
// bot name pool on each bot. The podium bar has one entry per slot, in slot
// order and never sorted: the slot's face (by kind), its grab count and its
// name. Every frame the counts follow the grab tally, and the entries of
// characters that have been absorbed are darkened for good.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/objects.hpp"
#include "platform/ui.hpp"

namespace ga {

class InGameText : public Component {
public:
    static constexpr std::string_view kTypeName = "InGameText";
    // An absorbed character's podium entry: black at 100 of 255.
    static constexpr Color kAbsorbedEntry = Color::from_bytes(0, 0, 0, 100);

    Handle<Label> _plName;                         // set in the scene: the player's name
    std::vector<Object*> PodiumImage;              // set in the scene: one entry per slot
    std::vector<Object*> playersName;              // each slot's "PlayerName" child (its name tag)
    std::vector<const Sprite*> spritePlayers;      // set in the scene: faces by kind number
    std::vector<Handle<Image>> PodiumPlayerImage;  // child 0 of each entry: the face; read by InGameHelp
    SharedArray<float> plPrefabNo;                 // the director's kind numbers
    std::int32_t nameListPos = 0;                  // the pool index drawn last
    std::vector<Handle<Label>> PodiumKillsText;    // child 1 of each entry: the count
    std::vector<Handle<Label>> PodiumPlayerText;   // child 2 of each entry: the name
    SharedArray<std::int32_t> coinsTotal;          // zeros, then the grab tally from the first frame
    SharedArray<Object*> _otherPlayers;            // the roster
    std::vector<std::string> nameList;             // the bot name pool

    InGameText();
    void visit_fields(FieldVisitor& v) override;
    void on_start() override;
    void on_frame() override;
};

}  // namespace ga
