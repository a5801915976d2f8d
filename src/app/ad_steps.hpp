// Scenario steps for the advertising service and the device orientation:
//   {"orientation": "portrait|landscape_left|landscape_right|portrait_upside_down|face_up|face_down|unknown"}
//   {"ads": {"answer": "fill|no_fill|network_error|hold|by_fill"}}   how loads from now on are answered
//   {"ads": {"release": "fill|no_fill"}}                             answers every held load
//   {"ad": "finish|close"}                                          the player on the full-screen ad
//   {"print_ads": true}                                              prints {"ads": {...}}
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace ga {

class GameInstance;

// Nullopt when `step` is none of these; else the error (empty on success).
std::optional<std::string> run_ad_step(const nlohmann::json& step, GameInstance& game, std::ostream& out);

}  // namespace ga
