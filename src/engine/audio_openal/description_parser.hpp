// Reading clip descriptions (assets/audio/<name>.json) into ClipDescription.
//
// A broken description never throws and never half-loads: the result holds
// either a description or one line of error text that names the file, the
// field and what is wrong, e.g.
//   "assets/audio/click.json: layers[0].envelope.attack: expected a number, got a string"
// Unknown fields are errors too, so a misspelt key cannot be silently ignored.
// The file format is described in assets/audio/README.md.
#pragma once

#include "engine/audio_openal/clip_description.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ga::audio {

struct DescriptionResult {
    std::optional<ClipDescription> description;
    std::string error;  // empty on success; one line, no newline

    explicit operator bool() const { return description.has_value(); }
};

// `file` names the description in errors; its stem becomes the clip name.
DescriptionResult parse_description(std::string_view json_text, const std::filesystem::path& file);

// Reads and parses `file`; a missing or unreadable file is an error result.
DescriptionResult load_description(const std::filesystem::path& file);

}  // namespace ga::audio
