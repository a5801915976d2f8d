// The engine's navigation backend on Recast/Detour: a thin adapter from the
// core's NavBackend to NavWorld.
#pragma once

#include <memory>

#include "engine/core/backends.hpp"

namespace ga {

std::unique_ptr<NavBackend> make_recast_nav_backend();

}  // namespace ga
