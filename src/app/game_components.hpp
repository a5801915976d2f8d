// Every component type of the game, engine and game alike, by its name.
#pragma once

namespace ga {
class ComponentRegistry;
void register_all_components(ComponentRegistry& registry);
}  // namespace ga
