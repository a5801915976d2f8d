// The grab tally: turns completed grabs into score. It polls every grab
// zone's grab-completed flag once per frame, counts the grab for its
// grabber, pops up the grabber's star for two seconds, crowns every
// character whose count equals the highest, and keeps the player's running
// star label at balance plus the player's grabs. Writes nothing to the store.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/frame.hpp"
#include "platform/objects.hpp"

namespace ga {

class Label;

class Win_Lose_Text : public Component {
public:
    static constexpr std::string_view kTypeName = "Win_Lose_Text";

    Handle<Label> _activePlayerCoins;             // set in the scene
    SharedArray<std::int32_t> coinsTotalPlayers;  // the grab tally, one entry per slot
    std::vector<std::int32_t> coins;              // working counts, equal to the tally
    float timeForPointsOn = 2.0f;                 // seconds a star stays up
    SharedArray<Object*> otherPlayers;            // the roster
    std::vector<Object*> showStar;
    std::vector<Object*> showKing;

    void visit_fields(FieldVisitor& v) override;
    void on_start() override;
    void on_frame() override;

    Sequence ShowStar(std::vector<Object*>* showStarObject, float time, std::size_t i);
    Sequence CountKills(Object* allPlayers, std::size_t i, std::vector<std::int32_t>* winningCoins,
                        std::vector<Object*>* _showKing);
    // The crown rule: every slot whose count equals the largest wears a crown.
    static void CoinsTotalPlayers(const std::vector<std::int32_t>& coinsTotal, const std::vector<Object*>& _showKing1);

private:
    void show_player_total(std::int32_t grabs);
};

}  // namespace ga
