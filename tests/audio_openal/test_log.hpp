/*
 * Collects error lines as copies of its own, in order, so tests can count and read them.
 */
#pragma once

#include "platform/log.hpp"

#include <string>
#include <string_view>
#include <vector>

namespace ga::audio::checks {

class CapturingLog final : public Log {
public:
    void error(std::string_view line) override { lines.emplace_back(line); }
    std::vector<std::string> lines;
};

}  // namespace ga::audio::checks
