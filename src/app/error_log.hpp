// The game's log: error lines to standard error and, when a data directory
// is known, appended to grabarena.log beside the preferences.
//
// The file is created private (0600): lines can carry the player's name and
// paths under their home. Each line goes out in one append, so lines of two
// games sharing the file never interleave within a line. A line that cannot
// be written (a full disk) does not stop later ones: the file is kept open
// and written again at the next line, and a file that could not be opened
// is opened again at the next line, so the line saying that saving works
// again reaches the file too.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/log.hpp"

namespace ga {

class ErrorLog final : public Log {
public:
    explicit ErrorLog(const std::filesystem::path& file = {});
    ~ErrorLog() override;
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    void error(std::string_view line) override;
    void set_file(const std::filesystem::path& file);

private:
    void open_file();

    std::filesystem::path path_;
    int fd_ = -1;
};

}  // namespace ga
