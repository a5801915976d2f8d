#include "engine/ads_local/house_ads.hpp"

#include <array>
#include <string>

namespace ga {

namespace {

struct Family {
    const char* picture;  // the item pictures' names: this and two digits
    int items;
    std::array<const char*, 3> headlines;
};

// The shop's three families, with as many items as it sells.
constexpr std::array<Family, 3> kFamilies{{
    {"Face", 20, {"A new grabber is waiting!", "Play as someone new!", "Meet your next grabber"}},
    {"Arena", 20, {"A new arena to grab in!", "New ground, new grabs", "Take the match somewhere new"}},
    {"Tool", 12, {"Grab from further away!", "A better grab tool", "Reach further, grab more"}},
}};

constexpr std::array<const char*, 3> kLines{
    "Win stars in a match, unlock it in the shop",
    "Every grab is a star: spend them in the shop",
    "Tap PLAY and grab your way to it",
};

// Uniform enough for a handful of choices, and the same on every library
// (std's distributions are not).
std::size_t below(std::mt19937_64& random, std::size_t n) { return static_cast<std::size_t>(random() % n); }

}  // namespace

HouseAd pick_house_ad(std::mt19937_64& random) {
    const Family& f = kFamilies[below(random, kFamilies.size())];
    const std::size_t item = below(random, static_cast<std::size_t>(f.items));
    HouseAd ad;
    ad.picture = std::string(f.picture) + static_cast<char>('0' + item / 10) + static_cast<char>('0' + item % 10);
    ad.headline = f.headlines[below(random, f.headlines.size())];
    ad.line = kLines[below(random, kLines.size())];
    return ad;
}

}  // namespace ga
