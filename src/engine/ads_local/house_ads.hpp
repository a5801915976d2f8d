// The house ads the local service shows in its banners, interstitials and
// videos: the game advertising itself, with one of its own item pictures
// (a character's face, an arena, a grab tool) and two lines of words.
#pragma once

#include <random>

#include "engine/core/ad_screen.hpp"

namespace ga {

// One house ad, drawn from `random` (the service's own generator, never
// the game's, so what an ad shows never changes a seeded match).
HouseAd pick_house_ad(std::mt19937_64& random);

}  // namespace ga
