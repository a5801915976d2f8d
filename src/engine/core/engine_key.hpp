// The key to what the engine keeps inside platform components
// (Component::engine_state): only engine code can make one.
#pragma once

#include "platform/objects.hpp"

namespace ga {

class EngineKey {
public:
    constexpr EngineKey() = default;
};

inline ComponentState& state_of(Component& c) { return c.engine_state(EngineKey{}); }
inline const ComponentState& state_of(const Component& c) { return c.engine_state(EngineKey{}); }

}  // namespace ga
