// The menu's labels, after every frame: the star balance, the stored name,
// and each priced item's "price / balance".
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/objects.hpp"

namespace ga {

class Label;

class MenuText : public Component {
public:
    static constexpr std::string_view kTypeName = "MenuText";

    MenuText();

    Handle<Label> _starsNo;
    Handle<Label> _myPlayerNameTxt;
    std::vector<Handle<Label>> _starsRequredPlayer;  // label j: character entry j + 3
    std::vector<Handle<Label>> _starsRequiredArena;  // label j: arena entry j + 1
    std::vector<Handle<Label>> _starsRequiredTool;   // label j: grab-tool entry j + 1
    std::vector<std::int32_t>
        __requiredStarsPlayer;                       // NOLINT(bugprone-reserved-identifier): scene data binds this name
    std::vector<std::int32_t> __requiredStarsArena;  // NOLINT(bugprone-reserved-identifier): scene data binds this name
    std::vector<std::int32_t> __requiredStarsTool;   // NOLINT(bugprone-reserved-identifier): scene data binds this name

    void visit_fields(FieldVisitor& v) override;
    void on_after_frame() override;
};

}  // namespace ga
