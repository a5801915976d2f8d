// A sprite's texture, uploaded the first time it is drawn. A packed sprite
// shares its sheet's texture with every other sprite on it, so the key is
// the sheet when there is one, else the sprite itself.
#pragma once

#include <unordered_map>

#include "engine/render_gl/texture_store.hpp"
#include "platform/ui.hpp"

namespace ga::gfx {

inline int sprite_texture(const Sprite& sprite, TextureStore* store, std::unordered_map<const void*, int>& made) {
    const SpriteSheet* sheet = sprite.sheet;
    const void* key = sheet != nullptr ? static_cast<const void*>(sheet) : static_cast<const void*>(&sprite);
    if (auto it = made.find(key); it != made.end()) return it->second;
    int id = -1;
    if (store != nullptr && sheet != nullptr) {
        id = store->upload_texture(sheet->width, sheet->height, sheet->rgba);
    } else if (store != nullptr && sprite.width > 0 && sprite.height > 0) {
        id = store->upload_texture(sprite.width, sprite.height, sprite.rgba);
    }
    made.emplace(key, id);
    return id;
}

}  // namespace ga::gfx
