// Where the scene gatherer sends sprite images the first time it draws them.
// The GL renderer makes textures of them (GlTextureStore); the headless null
// renderer only hands out ids.
#pragma once

#include <cstdint>
#include <span>

namespace ga::gfx {

class TextureStore {
public:
    virtual ~TextureStore() = default;
    // An RGBA8 image, w * h * 4 bytes; row 0 becomes texture coordinate
    // v = 0. Returns an id for UiQuad::texture, or -1 when it cannot be made
    // (the image is then drawn as a plain quad of its tint).
    virtual int upload_texture(int w, int h, std::span<const std::uint8_t> rgba) = 0;
};

}  // namespace ga::gfx
