// `grabarena script FILE`: runs a scenario, one JSON object a line, in order.
// Output, one JSON object a line, goes to `out`; errors name the line.
//
// Steps:
//   {"prefs": {"CoinsTotal": 250, "ActivePlayerName": "Ann", "ActivePrefabPlayers": [1,1,1,0]}}
//   {"print_prefs": ["CoinsTotal", "ActivePrefabPlayers"]}
//   {"seed": 7}
//   {"load": "10 Play"}                      (at the next frame boundary)
//   {"frames": 60, "dt": 0.0166667}          (dt optional, 1/60)
//   {"dump": "Director"}                     (an object by path)
//   {"dump_component": "MenuButtons"}        (the object of the scene's single component of a type)
//   {"touch": {"x": X, "y": Y, "phase": "began|moved|stationary|ended|cancelled"}}
//   {"release": true}                        (touch and release: see HeldTouch for their life)
//   {"press": PATH}                          (a button's operation, as a click would)
//   {"type": PATH, "text": T}                (appended to a text field at once)
//   {"move": PATH, "position": [x, y, z]}
//   {"set_active": PATH, "active": true}
//   {"orientation": ...}, {"ads": ...}, {"ad": ...}, {"print_ads": true}   (app/ad_steps.hpp)
#pragma once

#include <iosfwd>
#include <string>

#include "app/held_touch.hpp"

namespace ga {

class GameInstance;
class Object;

class ScenarioRunner {
public:
    ScenarioRunner(GameInstance& game, std::ostream& out) : game_(game), out_(out) {}

    // Runs every line; returns the process exit code: 0, or 2 after the first
    // bad line (reported on standard error as "FILE:LINE: message").
    int run(std::istream& in, const std::string& file_name);

private:
    // Empty on success, else the error message.
    std::string step(const std::string& line);
    // The object's dump line, with its screen rectangle when it is UI.
    std::string dump_laid_out(const Object& o);

    GameInstance& game_;
    std::ostream& out_;
    HeldTouch finger_;
};

}  // namespace ga
