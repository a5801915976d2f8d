// New-item badges. In the menu: one badge per family while an item of it is
// affordable and "EnableNewImage" is 1. In the match: one badge once the
// balance plus the stars won so far reach the price of an item not owned,
// which also sets "EnableNewImage", shown at most until 14 seconds into the
// match.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/objects.hpp"

namespace ga {

class EnableUnlockItemsText : public Component {
public:
    static constexpr std::string_view kTypeName = "EnableUnlockItemsText";
    static constexpr float kBadgeSeconds = 14.0f;

    EnableUnlockItemsText();

    Object* _newImage = nullptr;                    // menu: the characters' badge; match: the only badge
    Object* _newImageArena = nullptr;               // menu only
    Object* _newImageTool = nullptr;                // menu only
    SharedArray<std::int32_t> __coinsTotalPlayers;  // NOLINT(bugprone-reserved-identifier): scene data binds this name
    std::vector<std::int32_t> _requiredStarsPlayer;
    std::vector<std::int32_t> _requiredStarsArena;
    std::vector<std::int32_t> _requiredStarsTool;
    std::vector<std::int32_t>
        __activePrefabPlayers;                       // NOLINT(bugprone-reserved-identifier): scene data binds this name
    std::vector<std::int32_t> __activePrefabArenas;  // NOLINT(bugprone-reserved-identifier): scene data binds this name
    std::vector<std::int32_t> __activePrefabTools;   // NOLINT(bugprone-reserved-identifier): scene data binds this name
    float timeForNewImageOn = kBadgeSeconds;         // counted down in the match only

    void visit_fields(FieldVisitor& v) override;
    void on_start() override;
    void on_frame() override;

private:
    void take_tally();
    void menu_frame();
    void match_frame();
};

}  // namespace ga
