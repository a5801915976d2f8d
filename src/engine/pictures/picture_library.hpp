// The game's pictures as sprites of the asset library, made from the
// descriptions in assets/pictures/ (picture_description.hpp).
//
// A window run paints every picture and packs them into sprite sheets; a
// headless run knows each sprite by name and size only and paints nothing,
// as it knows sound clips by their length only. Scenes bind sprites by name
// either way, so the same scene data loads in both.
#pragma once

#include <filesystem>

#include "engine/core/assets.hpp"
#include "platform/log.hpp"

namespace ga::pictures {

enum class PictureDetail {
    sizes_only,  // name and size: script, simulate, tests
    painted,     // pixels too, packed into sheets: a window
};

// Adds a sprite for every description in `folder`. A broken description is
// one log line ("pictures: <file>: <field>: <problem>") and no sprite, so a
// scene that names it stops loading with a line of its own.
void register_pictures(AssetLibrary& assets, const std::filesystem::path& folder, PictureDetail detail, Log& log);

}  // namespace ga::pictures
