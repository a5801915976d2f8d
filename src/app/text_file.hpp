// Reading a whole text file given on the command line (a scenario), with
// every failure as one message: a directory, a file we may not read, a
// device error in the middle. A stream would end quietly at the first of
// them and the caller could not tell it from the end of the file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace ga {

// The file's bytes, or nullopt with `error` set ("Is a directory",
// "Permission denied", ...: strerror's text).
std::optional<std::string> read_text_file(const std::filesystem::path& file, std::string& error);

}  // namespace ga
