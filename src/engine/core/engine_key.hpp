// The key to what the engine keeps inside platform components
// (Component::state): only engine code can make one.
#pragma once

#include "platform/objects.hpp"

namespace ga {

class EngineKey {
public:
    constexpr EngineKey() = default;
};

inline ComponentState& state_of(Component& c) { return c.state(EngineKey{}); }
inline const ComponentState& state_of(const Component& c) { return c.state(EngineKey{}); }

}  // namespace ga
