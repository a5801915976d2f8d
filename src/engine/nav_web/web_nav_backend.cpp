#include "engine/nav_web/web_nav_backend.hpp"

#include "engine/nav_recast/recast_nav_backend.hpp"

namespace ga {

// recast_nav_backend.cpp is compiled into this library against the web
// NavWorld: its maker makes the web backend here.
std::unique_ptr<NavBackend> make_web_nav_backend() { return make_recast_nav_backend(); }

}  // namespace ga
