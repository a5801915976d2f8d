/*
 * Turns the current ad state into plain quads and texts appended to the frame's draw list. gather
 * picks a starting order above the existing UI, asks lay_out_ads for the boxes, then draws the
 * banner and after it the full-screen ad. Each quad or text takes the next order number, so the
 * sequence of calls is the stacking: backgrounds must come before what lies on them. The helpers
 * write through out_, which is set only while gather runs.
 */
#include "engine/render_gl/ad_overlay.hpp"

#include <algorithm>

#include "engine/core/assets.hpp"
#include "engine/render_gl/sprite_texture.hpp"
#include "platform/ui.hpp"

namespace ga::gfx {

namespace {

constexpr Color kBannerBack{0.12f, 0.1f, 0.3f, 1.0f};
constexpr Color kBannerEdge{1.0f, 0.8f, 0.2f, 1.0f};
constexpr Color kScreenBack{0.07f, 0.06f, 0.18f, 1.0f};
constexpr Color kTile{0.25f, 0.22f, 0.5f, 1.0f};
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kGold{1.0f, 0.82f, 0.2f, 1.0f};
constexpr Color kSoft{0.75f, 0.8f, 1.0f, 1.0f};
constexpr Color kCloseBack{0.9f, 0.2f, 0.25f, 1.0f};

UiBox inset(const UiBox& b, float d) { return {b.x0 + d, b.y0 + d, b.x1 - d, b.y1 - d}; }

}  // namespace

void AdOverlay::gather(const AdScreen& screen, Vec2 screen_px, DrawList& out) {
    if (screen.banners.empty() && !screen.full_screen) return;
    out_ = &out;
    // Above every UI item the scene put there.
    order_ = 0;
    // The orders are read from the items because they may have been set by hand. With a highest
    // quad at 7 and a highest text at 9, the ads start at 10.
    for (const UiQuad& q : out.ui_quads) order_ = std::max(order_, q.order + 1);
    for (const UiText& t : out.ui_texts) order_ = std::max(order_, t.order + 1);

    const AdLayout l = lay_out_ads(screen_px);
    const float s = l.scale;
    if (!screen.banners.empty()) {
        quad(l.banner, kBannerEdge);
        // Covers all but the lowest 3 scaled pixels of the gold quad, which leaves a gold line
        // along the banner's bottom edge.
        quad({l.banner.x0, l.banner.y0 + 3 * s, l.banner.x1, l.banner.y1}, kBannerBack);
        // With several banners present, the last in the list is the one shown.
        house_ad(screen.banners.back(), l.banner_picture, l.banner_headline, l.banner_line, s, 34 * s, 24 * s);
        text({l.banner.x1 - 60 * s, l.banner.y1 - 30 * s, l.banner.x1 - 8 * s, l.banner.y1 - 4 * s}, "AD", 20 * s,
             kGold, 1);
    }
    if (const auto& f = screen.full_screen) {
        quad(l.screen, kScreenBack);
        house_ad(f->ad, l.picture, l.headline, l.line, s, 56 * s, 32 * s);
        text({l.screen.x0 + 20 * s, l.screen.y1 - 50 * s, l.screen.x0 + 200 * s, l.screen.y1 - 14 * s}, "AD", 26 * s,
             kGold, -1);
        // Stays empty for a closable ad without video, and text then adds nothing.
        std::string status;
        if (f->video) {
            status = f->rewarded ? "Rewarded! Close to collect your stars"
                                 : "Reward in " + std::to_string(seconds_left(*f)) + " s";
        } else if (!f->can_close) {
            status = "Close in " + std::to_string(seconds_left(*f)) + " s";
        }
        text(l.status, status, 34 * s, f->video && f->rewarded ? kGold : kSoft);
        if (f->can_close) {
            quad(l.close, kCloseBack);
            text(l.close, "X", 52 * s, kWhite);
        }
    }
    out_ = nullptr;
}

void AdOverlay::house_ad(const HouseAd& ad, const UiBox& picture, const UiBox& headline, const UiBox& line, float scale,
                         float headline_px, float line_px) {
    // The tile goes down first, so it frames a found picture and stands in for a missing one.
    quad(picture, kTile);
    if (const Sprite* sprite = assets_.find_sprite(ad.picture)) quad(inset(picture, 4 * scale), kWhite, sprite);
    // Text beside the picture starts at its box's left edge; text whose box is not wholly to the
    // right of it is centred.
    text(headline, ad.headline, headline_px, kWhite, headline.x0 > picture.x1 ? -1 : 0);
    text(line, ad.line, line_px, kSoft, line.x0 > picture.x1 ? -1 : 0);
}

void AdOverlay::quad(const UiBox& box, const Color& color, const Sprite* sprite) {
    UiQuad q;
    q.x = box.x0;
    q.y = box.y0;
    q.w = box.width();
    q.h = box.height();
    q.color = color;
    q.texture = texture_for(sprite);
    // Sprite rows run bottom to top, so row 0 (v = 0) is the quad's bottom.
    q.u0 = 0;
    q.v0 = 1;
    q.u1 = 1;
    q.v1 = 0;
    // A sprite on a sheet samples just its own rectangle. On a sheet 256 high, a sprite at sheet_y
    // 64 with height 32 gets v0 = 96 / 256 = 0.375 at the top and v1 = 0.25 at the bottom. The
    // size checks keep the divisions off zero.
    if (sprite != nullptr && sprite->sheet != nullptr && sprite->sheet->width > 0 && sprite->sheet->height > 0) {
        const float w = static_cast<float>(sprite->sheet->width), h = static_cast<float>(sprite->sheet->height);
        q.u0 = static_cast<float>(sprite->sheet_x) / w;
        q.u1 = static_cast<float>(sprite->sheet_x + sprite->width) / w;
        q.v0 = static_cast<float>(sprite->sheet_y + sprite->height) / h;
        q.v1 = static_cast<float>(sprite->sheet_y) / h;
    }
    if (sprite != nullptr && q.texture < 0) return;  // no pixels: the tile under it shows
    q.order = order_++;
    out_->ui_quads.push_back(q);
}

void AdOverlay::text(const UiBox& box, const std::string& s, float size_px, const Color& color, int align) {
    if (s.empty()) return;
    UiText t;
    if (font_ != nullptr && font_->loaded()) {
        font_->fit(s, size_px, box.width(), 1, t.text);
    } else {
        t.text = s;
    }
    // Without a loaded font, these shares of the size stand in for its metrics; they span exactly
    // size_px.
    const float ascent = font_ != nullptr && font_->loaded() ? font_->ascent(size_px) : 0.76f * size_px;
    const float descent = font_ != nullptr && font_->loaded() ? font_->descent(size_px) : -0.24f * size_px;
    t.align = align;
    t.x = align < 0 ? box.x0 : (align > 0 ? box.x1 : 0.5f * (box.x0 + box.x1));
    // Centres the span from descender to ascender, not the baseline. In a box from 0 to 100 at
    // size 50, the fallback gives ascent 38 and descent -12, so the baseline is 37 and the text
    // spans 25 to 75.
    t.y = 0.5f * (box.y0 + box.y1) - 0.5f * (ascent + descent);
    t.size_px = size_px;
    t.color = color;
    t.order = order_++;
    out_->ui_texts.push_back(std::move(t));
}

// -1 makes a plain coloured quad, which is what a call without a sprite wants; quad drops the item
// when a sprite was given.
int AdOverlay::texture_for(const Sprite* sprite) {
    if (sprite == nullptr || !sprite->has_pixels()) return -1;
    return sprite_texture(*sprite, textures_, textures_made_);
}

}  // namespace ga::gfx
