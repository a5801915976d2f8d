/*
 * Turns the picture descriptions of a folder into sprites of the asset library and logs each error
 * met while reading them. For painted detail, it then has pack_sprites move the pixels into
 * sheets, which the library takes over.
 */
#include "engine/pictures/picture_library.hpp"

#include <string>
#include <vector>

#include "engine/pictures/picture_description.hpp"
#include "engine/pictures/picture_painter.hpp"
#include "engine/pictures/sprite_sheet.hpp"

namespace ga::pictures {

void register_pictures(AssetLibrary& assets, const std::filesystem::path& folder, PictureDetail detail, Log& log) {
    std::vector<std::string> errors;
    const std::vector<PictureDescription> pictures = read_picture_folder(folder, errors);
    for (const std::string& e : errors) log.error(e);

    for (const PictureDescription& p : pictures) {
        Sprite s;
        s.name = p.name;
        s.width = p.width;
        s.height = p.height;
        if (detail == PictureDetail::painted) s.rgba = paint_picture(p);
        assets.add_sprite(std::move(s));
    }
    if (detail != PictureDetail::painted) return;
    std::vector<Sprite*> painted;
    // Packing writes sheet positions through these pointers, so they must point at the library's
    // own sprites, not copies.
    for (const PictureDescription& p : pictures) painted.push_back(assets.find_sprite_mutable(p.name));
    for (auto& sheet : pack_sprites(painted)) assets.add_sprite_sheet(std::move(sheet));
}

}  // namespace ga::pictures
