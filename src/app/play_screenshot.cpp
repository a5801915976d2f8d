/*
 * Formats the time with strftime and cuts the buffer to the length that it returns.
 */
#include "app/play_screenshot.hpp"

#include <array>

namespace ga {

std::string screenshot_file_name(const std::tm& t) {
    std::array<char, 64> name{};
    const std::size_t n = std::strftime(name.data(), name.size(), "grabarena-%Y%m%d-%H%M%S.png", &t);
    return std::string(name.data(), n);
}

}  // namespace ga
