// Draws the advertising service's ads over the scene (see
// engine/core/ad_screen.hpp for what is shown and where): the banner strip
// across the top, and the full-screen house ad with its close button and,
// for a video, the countdown to its reward. Appended after the scene's UI,
// so it covers everything.
//
// Pictures are the game's own sprites, found by name in the assets; one
// that is missing, or has no pixels, draws as a plain tile.
//
// Lifetime: the font, the texture store and the assets must outlive it. One
// overlay per renderer, as for the scene gatherer.
#pragma once

#include <unordered_map>

#include "engine/core/ad_screen.hpp"
#include "engine/render_gl/draw_list.hpp"
#include "engine/render_gl/font_atlas.hpp"
#include "engine/render_gl/texture_store.hpp"

namespace ga {
class AssetLibrary;
struct Sprite;
}  // namespace ga

namespace ga::gfx {

class AdOverlay {
public:
    AdOverlay(const FontAtlas* font, TextureStore* textures, const AssetLibrary& assets)
        : font_(font), textures_(textures), assets_(assets) {}

    // Adds what `screen` shows, laid out for `screen_px`, on top of what
    // `out` holds already.
    void gather(const AdScreen& screen, Vec2 screen_px, DrawList& out);

private:
    void quad(const UiBox& box, const Color& color, const Sprite* sprite = nullptr);
    void text(const UiBox& box, const std::string& s, float size_px, const Color& color, int align = 0);
    void house_ad(const HouseAd& ad, const UiBox& picture, const UiBox& headline, const UiBox& line, float scale,
                  float headline_px, float line_px);
    int texture_for(const Sprite* sprite);

    const FontAtlas* font_;
    TextureStore* textures_;
    const AssetLibrary& assets_;
    std::unordered_map<const void*, int> textures_made_;  // by sprite or sheet
    DrawList* out_ = nullptr;
    std::uint32_t order_ = 0;
};

}  // namespace ga::gfx
