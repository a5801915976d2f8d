// The descriptor a starting program names for the first present's moment.
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "engine/window_sdl/first_present.hpp"

namespace ga::platform_sdl {
namespace {

TEST(PresentedFdTest, OnlyAPlainDescriptorNumberIsTaken) {
    struct Case {
        std::string_view value;
        std::optional<int> fd;
    };
    const Case cases[] = {
        {"3", 3},
        {"0", 0},
        {"0017", 17},
        {"2147483647", 2147483647},
        {"", std::nullopt},
        {"2147483648", std::nullopt},  // past int: not wrapped round to a small descriptor
        {"99999999999", std::nullopt},
        {"-1", std::nullopt},
        {"+3", std::nullopt},
        {" 3", std::nullopt},
        {"3 ", std::nullopt},
        {"3x", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_presented_fd(c.value), c.fd) << '"' << c.value << '"';
}

}  // namespace
}  // namespace ga::platform_sdl
