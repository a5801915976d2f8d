#include "app/game_components.hpp"

#include "engine/core/component_registry.hpp"
#include "game/menu/menu_buttons.hpp"

namespace ga {

void register_all_components(ComponentRegistry& r) {
    register_engine_components(r);
    r.add<MenuButtons>();
}

}  // namespace ga
