// Error lines. The engine sends them to standard error and to a log file
// beside the preferences; tests capture them.
#pragma once

#include <string>
#include <string_view>

namespace ga {

class Log {
public:
    virtual ~Log() = default;
    // One line, without a trailing newline.
    virtual void error(std::string_view line) = 0;
};

// A log that keeps nothing; for code paths that have no engine (tools, benchmarks).
class NullLog final : public Log {
public:
    void error(std::string_view) override {}
};

}  // namespace ga
