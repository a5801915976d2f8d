// Names of the screenshots F12 saves.
#pragma once

#include <ctime>
#include <string>

namespace ga {

// "grabarena-YYYYMMDD-HHMMSS.png" for a local time.
std::string screenshot_file_name(const std::tm& local_time);

}  // namespace ga
