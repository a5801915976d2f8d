// A log that keeps every line it is given, for tests to read back.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/log.hpp"

namespace ga::test {

class KeptLog final : public Log {
public:
    void error(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

}  // namespace ga::test
