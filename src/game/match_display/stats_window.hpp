// Fills the result window once, from its first frame of being shown: the
// player's name, the grabs the player made, the stars the player will have
// after a plain Continue, and the crown or the sad picture.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/objects.hpp"

namespace ga {

class Label;

class StatsWindow : public Component {
public:
    static constexpr std::string_view kTypeName = "StatsWindow";

    Object* _kingImage = nullptr;
    Object* _sadImage = nullptr;
    Handle<Label> _myPlayerName;
    Handle<Label> _killsNo;
    Handle<Label> _starNo;
    SharedArray<std::int32_t> __coinsTotalPlayers;  // NOLINT(bugprone-reserved-identifier): scene data binds this name
    bool _update = false;
    bool __lastPlayerStanding = false;  // NOLINT(bugprone-reserved-identifier): scene data binds this name

    void visit_fields(FieldVisitor& v) override;
    void on_frame() override;
};

}  // namespace ga
