// The game's log: error lines to standard error and, when a data directory
// is known, appended to grabarena.log beside the preferences.
#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

#include "platform/log.hpp"

namespace ga {

class ErrorLog final : public Log {
public:
    explicit ErrorLog(const std::filesystem::path& file = {});
    void error(std::string_view line) override;
    void set_file(const std::filesystem::path& file);

private:
    std::ofstream file_;
};

}  // namespace ga
