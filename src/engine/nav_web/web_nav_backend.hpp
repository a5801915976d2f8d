// The engine's navigation backend in the web build: the same adapter as the
// native one (recast_nav_backend.cpp), over the web build's NavWorld, which
// runs on @recast-navigation.
#pragma once

#include <memory>

#include "engine/core/backends.hpp"

namespace ga {

std::unique_ptr<NavBackend> make_web_nav_backend();

}  // namespace ga
