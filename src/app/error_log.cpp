#include "app/error_log.hpp"

#include <cstdio>
#include <ctime>
#include <string>

namespace ga {

ErrorLog::ErrorLog(const std::filesystem::path& file) {
    if (!file.empty()) set_file(file);
}

void ErrorLog::set_file(const std::filesystem::path& file) {
    file_.close();
    file_.open(file, std::ios::app | std::ios::binary);
}

void ErrorLog::error(std::string_view line) {
    std::fprintf(stderr, "grabarena: %.*s\n", static_cast<int>(line.size()), line.data());
    if (file_) {
        const std::time_t now = std::time(nullptr);
        char stamp[32];
        std::tm tm{};
        gmtime_r(&now, &tm);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &tm);
        file_ << stamp << ' ' << line << '\n';
        file_.flush();
    }
}

}  // namespace ga
