// Packs painted sprites into as few sheets as fit, so a frame that shows
// many pictures binds one texture for them.
//
// Shelf packing, tallest first: simple, and for pictures of a few sizes (all
// faces alike, a handful of panels) it wastes little. Each sprite gets
// `padding` pixels around it filled with copies of its own edge pixels, so
// linear filtering at a sprite's border never reads its neighbour.
// Sprites without pixels, or too large for a sheet, are left as they are.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "platform/ui.hpp"

namespace ga::pictures {

struct SheetLimits {
    int padding = 2;      // pixels around every sprite
    int max_side = 2048;  // every GLES 3 device takes textures this large
};

// Moves the pixels of `sprites` into new sheets and points each packed
// sprite at its place (its own `rgba` is emptied). The sheets must outlive
// the sprites' use.
std::vector<std::unique_ptr<SpriteSheet>> pack_sprites(std::span<Sprite* const> sprites, SheetLimits limits = {});

}  // namespace ga::pictures
