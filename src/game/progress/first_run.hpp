// The first-run step: writes every preference key once, on the very first
// start of the game, in a fixed order.
#pragma once

#include <cstdint>
#include <vector>

namespace ga {

class Prefs;

struct FirstRunArrays {
    std::vector<std::int32_t> players;
    std::vector<std::int32_t> arenas;
    std::vector<std::int32_t> tools;
};

// Does nothing and returns false when "EnableGame" is not 0 (any other value
// counts as initialised). Otherwise writes the defaults, fills `arrays` with
// the three first-run ownership arrays and returns true.
bool run_first_run(Prefs& prefs, FirstRunArrays& arrays);

}  // namespace ga
