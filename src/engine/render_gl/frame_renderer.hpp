// What the play loop draws a frame with: the GL renderer (renderer.hpp)
// behind an interface that needs no GL headers, so a program can take the
// renderer from a module it loads only when a window opens.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/render_gl/draw_list.hpp"
#include "engine/render_gl/font_atlas.hpp"

namespace ga::gfx {

struct RendererOptions {
    std::string font_path = kDefaultFontPath;
    // A font already baked (a window's start bakes it on another thread
    // while the window opens); init() then takes it instead of reading
    // font_path. An atlas that did not load counts as none.
    std::optional<FontAtlas> font;
};

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;

    virtual bool init(std::string& error) = 0;
    virtual const std::string& world_error() const = 0;
    virtual int upload_texture(int w, int h, std::span<const std::uint8_t> rgba) = 0;
    virtual void draw(const DrawList& list, int width_px, int height_px) = 0;
    virtual bool save_png(const std::string& path, int w, int h, std::string& error) = 0;
    virtual const FontAtlas& font() const = 0;
};

}  // namespace ga::gfx
