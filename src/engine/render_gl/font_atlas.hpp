// A font baked into one coverage bitmap (stb_truetype), and the text layout
// that both UI text and world labels use.
//
// Sizes are font sizes in pixels (ascender to descender), so a text of size
// s is s pixels tall from the top of its tallest accent to its lowest
// descender. Layout coordinates are x right, y UP, relative to the anchor:
// y = 0 is the baseline of the first line; later lines go down.
//
// Covered: printable ASCII, Latin-1, Latin Extended-A and the common
// typographic marks (dashes, curly quotes, ellipsis, bullet, euro, trade
// mark). Any other code point is drawn as a box (the font's U+25A1, or '?'
// when the font lacks it). No kerning, no shaping: fine for Latin UI text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ga::gfx {

inline constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// One glyph of laid-out text. Screen box [x0, x1] x [y0, y1] (y0 bottom);
// atlas box [s0, s1] x [t0, t1] in 0..1 with t0 at the glyph's TOP row.
struct GlyphQuad {
    float x0, y0, x1, y1;
    float s0, t0, s1, t1;
};

class FontAtlas {
public:
    // Reads and bakes the font file; the file itself is not kept. On failure
    // the atlas stays empty and `error` names the file and the reason.
    bool load(const std::string& ttf_path, std::string& error);
    bool loaded() const { return !glyphs_.empty(); }

    // Coverage bitmap, one byte per texel, first row at the top.
    int atlas_width() const { return width_; }
    int atlas_height() const { return height_; }
    const std::vector<std::uint8_t>& coverage() const { return coverage_; }

    // Glyphs are packed 4 texels apart, so two mip levels down they still do
    // not bleed into each other.
    static constexpr int kMipLevels = 2;
    // Makes the coverage's mip levels 1 to kMipLevels (coverage_mips.hpp):
    // CPU work, so a start does it beside the window opening rather than
    // in the renderer's set-up. Nothing for an empty atlas, or when made.
    void make_mip_levels();
    // Levels 1 to kMipLevels, level l of max(1, width >> l) x max(1, height >> l)
    // bytes: the ones made, else made now. The atlas keeps none of them (they
    // are only wanted for an upload). Empty for an empty atlas.
    std::vector<std::vector<std::uint8_t>> take_mip_levels();

    // Width of the widest line, in pixels at size_px. 0 for empty text.
    float text_width(std::string_view utf8, float size_px) const;
    // The part of `utf8` that fits a box `max_width` pixels wide and
    // `max_lines` lines tall at size_px, into `out` as valid UTF-8: the
    // first max_lines lines, each cut where "…" still fits after it when it
    // is too wide, and the last one also when more lines follow. Bad bytes come out as
    // U+FFFD, as drawing shows them. Bytes past the last line kept are only
    // searched for line breaks, so a huge text costs about what the box
    // shows. An empty atlas keeps nothing.
    void fit(std::string_view utf8, float size_px, float max_width, int max_lines, std::string& out) const;
    // Baseline to baseline distance between lines.
    float line_height(float size_px) const;
    // Heights of the ascender (> 0) and descender (< 0) above the baseline.
    float ascent(float size_px) const { return ascent_ * size_px; }
    float descent(float size_px) const { return descent_ * size_px; }

    // Appends one quad per visible glyph. align: -1 lines start at x = 0,
    // 0 lines are centred on x = 0, 1 lines end at x = 0.
    void layout(std::string_view utf8, float size_px, int align, std::vector<GlyphQuad>& out) const;

    // Texture coordinate of a block of full coverage below the glyphs: plain
    // colour quads sample it, so they batch with text in one draw call.
    float solid_s() const { return solid_s_; }
    float solid_t() const { return solid_t_; }

    // Texture box of a soft round dot beside the solid block (canvas
    // particles draw it, batching with text too): s0, t0 top left to s1, t1
    // bottom right.
    struct TexBox {
        float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
    };
    const TexBox& dot() const { return dot_; }

    // Whether the code point has its own glyph (not the box).
    bool has_glyph(char32_t cp) const { return index_.contains(cp); }

private:
    // Metrics of one glyph at a font size of 1 (divide baked pixels by the bake size).
    struct Glyph {
        float x0, y0, x1, y1;  // box relative to the pen, y up
        float s0, t0, s1, t1;
        float advance;
    };
    const Glyph& glyph_for(char32_t cp) const;
    float line_width(const std::vector<char32_t>& cps, std::size_t begin, std::size_t end) const;

    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> coverage_;
    std::vector<std::vector<std::uint8_t>> mips_;  // levels 1.., when made
    std::vector<Glyph> glyphs_;
    std::unordered_map<char32_t, std::size_t> index_;
    std::size_t fallback_ = 0;
    float ascent_ = 0;
    float descent_ = 0;
    float line_gap_ = 0;
    float solid_s_ = 0;
    float solid_t_ = 0;
    TexBox dot_;
};

}  // namespace ga::gfx
