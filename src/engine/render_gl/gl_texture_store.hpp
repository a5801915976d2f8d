// A frame renderer (the GL one) as the gatherer's texture store. Ids are the renderer's
// own and live as long as it does.
#pragma once

#include "engine/render_gl/frame_renderer.hpp"
#include "engine/render_gl/texture_store.hpp"

namespace ga::gfx {

class GlTextureStore final : public TextureStore {
public:
    explicit GlTextureStore(FrameRenderer& renderer) : renderer_(renderer) {}
    int upload_texture(int w, int h, std::span<const std::uint8_t> rgba) override {
        return renderer_.upload_texture(w, h, rgba);
    }

private:
    FrameRenderer& renderer_;
};

}  // namespace ga::gfx
