/*
 * Marks one item in an ownership list, growing the list first where it is short.
 */
#include "game/progress/catalogue.hpp"

#include <algorithm>

namespace ga {

void set_owned(std::vector<std::int32_t>& ownership, std::size_t item) {
    if (ownership.size() <= item || ownership.size() < kCatalogueSize)
        ownership.resize(std::max(kCatalogueSize, item + 1), 0);
    ownership[item] = 1;
}

}  // namespace ga
