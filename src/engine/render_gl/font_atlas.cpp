/*
 * Bakes the wanted glyphs of a TrueType font into one 8-bit coverage bitmap, then measures, trims
 * and positions UTF-8 text with them. load() has to succeed first: it fills the bitmap, the glyph
 * table and the map from code point to table index that the text methods look glyphs up in.
 * Metrics are stored at font size 1, so pixel sizes enter only as a final factor, or as a divisor
 * of the width limit. Measuring, trimming and layout share one advance lookup and one control
 * character rule, so their widths agree. Mip levels are derived from the finished bitmap and moved
 * out to the caller.
 */
#include "engine/render_gl/font_atlas.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

#include "engine/render_gl/coverage_mips.hpp"
#include "engine/render_gl/utf8.hpp"

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb_rect_pack.h>
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace ga::gfx {
namespace {

// Baked large enough that big titles stay reasonably crisp; smaller text is
// minified through the atlas mipmaps, which the padding keeps from bleeding.
constexpr float kBakePx = 48.0f;
constexpr int kPaddingTexels = 4;
// A band under the packed glyphs, a multiple of 4 rows tall so its blocks
// still cover whole texels two mip levels down: a square of full coverage
// at its left end, and a soft round dot (a canvas particle) one square
// further right, far enough that mipmaps keep the two apart.
constexpr int kSolidRows = 16;
// The dot covers columns 32 to 47 and the solid square 0 to 15, so 16 empty texels lie between
// them, still 4 texels two mip levels down.
constexpr int kDotLeft = 2 * kSolidRows;

// Coverage of the dot at distance r from its centre, in radii: full inside,
// a soft rim like the world particles' (1 - smoothstep(0.55, 1, r)).
std::uint8_t dot_coverage(float r) {
    // For example r = 0.775 gives t = 0.5 and rim = 0.5, stored as about 128. The clamp keeps rim
    // within 0 to 1, so the rounded value cannot exceed 255.
    const float t = std::clamp((r - 0.55f) / 0.45f, 0.0f, 1.0f);
    const float rim = 1.0f - t * t * (3.0f - 2.0f * t);
    return static_cast<std::uint8_t>(rim * 255.0f + 0.5f);
}
// Must stay listed in kExtraCodepoints: load() looks it up among the baked glyphs to choose the
// fallback.
constexpr char32_t kBoxGlyph = 0x25A1;

// The array size has to match the list: a larger one would pad it with code point 0.
constexpr std::array<char32_t, 17> kExtraCodepoints{0x2013, 0x2014, 0x2018, 0x2019,    0x201A, 0x201C,
                                                    0x201D, 0x201E, 0x2022, 0x2026,    0x2030, 0x2039,
                                                    0x203A, 0x20AC, 0x2122, kBoxGlyph, 0xFFFD};

std::vector<int> wanted_codepoints() {
    std::vector<int> cps;
    for (int cp = 0x20; cp <= 0x7E; ++cp) cps.push_back(cp);
    for (int cp = 0xA0; cp <= 0x17F; ++cp) cps.push_back(cp);
    for (char32_t cp : kExtraCodepoints) cps.push_back(static_cast<int>(cp));
    return cps;
}

// C0 controls, DEL and C1 controls take no width and draw nothing. Line breaks fall in this range
// too, but callers split on them before asking.
bool is_control(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

}  // namespace

void FontAtlas::make_mip_levels() {
    // A second call changes nothing while the levels are still held.
    if (coverage_.empty() || !mips_.empty()) return;
    int w = width_, h = height_;
    const std::vector<std::uint8_t>* above = &coverage_;
    for (int l = 1; l <= kMipLevels; ++l) {
        // Each level is made from the one above it. The new level is complete before push_back can
        // move the vector's elements, and the pointer is taken afresh afterwards. A 1024 x 1040
        // bitmap gives 512 x 520, then 256 x 260.
        mips_.push_back(halve_coverage(*above, w, h));
        above = &mips_.back();
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
}

std::vector<std::vector<std::uint8_t>> FontAtlas::take_mip_levels() {
    make_mip_levels();
    // Leaves mips_ empty, so a later call builds the levels again from coverage_.
    return std::exchange(mips_, {});
}

bool FontAtlas::load(const std::string& ttf_path, std::string& error) {
    *this = FontAtlas{};
    std::ifstream file(ttf_path, std::ios::binary);
    if (!file) {
        error = "font file '" + ttf_path + "' cannot be opened (install fonts-dejavu-core)";
        return false;
    }
    // The whole file stays in memory until the end of load(), because stbtt_fontinfo points into
    // these bytes instead of copying them.
    const std::vector<unsigned char> ttf{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    stbtt_fontinfo info;
    // The empty test comes first, since the stb calls read the header bytes. In a font collection,
    // font 0 is used.
    if (ttf.empty() || stbtt_GetNumberOfFonts(ttf.data()) < 1 ||
        !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        error = "font file '" + ttf_path + "' is not a TrueType font";
        return false;
    }

    // Only code points the font really has: stb would bake the "missing"
    // glyph for the others, and our own fallback must stay recognisable.
    std::vector<int> cps;
    for (int cp : wanted_codepoints()) {
        if (stbtt_FindGlyphIndex(&info, cp) != 0) cps.push_back(cp);
    }
    if (cps.empty()) {
        error = "font file '" + ttf_path + "' has none of the Latin glyphs";
        return false;
    }

    std::vector<stbtt_packedchar> packed(cps.size());
    constexpr std::array<std::array<int, 2>, 3> kSizes{{{1024, 1024}, {2048, 1024}, {2048, 2048}}};
    bool ok = false;
    // Tries the smallest bitmap first and moves up only when some glyph does not fit.
    for (const auto& size : kSizes) {
        width_ = size[0];
        height_ = size[1] + kSolidRows;
        // Every attempt starts from a cleared bitmap, so nothing of a failed packing remains.
        coverage_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
        stbtt_pack_context pack;
        // The packer is told the height without the extra band, which keeps glyphs out of the rows
        // where the solid block and the dot go.
        if (!stbtt_PackBegin(&pack, coverage_.data(), width_, size[1], width_, kPaddingTexels, nullptr)) break;
        stbtt_pack_range range{};
        range.font_size = kBakePx;
        range.array_of_unicode_codepoints = cps.data();
        range.num_chars = static_cast<int>(cps.size());
        range.chardata_for_range = packed.data();
        ok = stbtt_PackFontRanges(&pack, ttf.data(), 0, &range, 1) != 0;
        stbtt_PackEnd(&pack);
        if (ok) break;
    }
    // coverage_ still holds the last attempt here. Without the reset, make_mip_levels() would
    // build levels for an atlas that failed to load.
    if (!ok) {
        *this = FontAtlas{};
        error = "font file '" + ttf_path + "' does not fit a 2048x2048 glyph atlas";
        return false;
    }

    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    // desc is negative, so this is the full ascender to descender height, the same measure stb
    // scales to kBakePx. With asc 1900 and desc -500, em is 2400, ascent_ about 0.79 and descent_
    // about -0.21.
    const float em = static_cast<float>(asc - desc);
    ascent_ = static_cast<float>(asc) / em;
    descent_ = static_cast<float>(desc) / em;
    line_gap_ = static_cast<float>(gap) / em;

    const float iw = 1.0f / static_cast<float>(width_);
    const float ih = 1.0f / static_cast<float>(height_);
    const int solid_top = height_ - kSolidRows;
    constexpr float kDotRadius = 0.5f * kSolidRows;
    for (int y = solid_top; y < height_; ++y) {
        const auto row = coverage_.begin() + static_cast<std::ptrdiff_t>(y) * width_;
        std::fill_n(row, kSolidRows, std::uint8_t{255});
        // Distances are measured from texel centres: dy runs from -7.5 to 7.5, so the dot is
        // symmetric and its corners, at about 1.33 radii, get 0.
        const float dy = static_cast<float>(y - solid_top) + 0.5f - kDotRadius;
        for (int x = 0; x < kSolidRows; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - kDotRadius;
            row[kDotLeft + x] = dot_coverage(std::sqrt(dx * dx + dy * dy) / kDotRadius);
        }
    }
    // Points at the middle of the block, 8 texels from its edges, so filtering and the smaller mip
    // levels still read full coverage.
    solid_s_ = 0.5f * kSolidRows * iw;
    solid_t_ = (static_cast<float>(solid_top) + 0.5f * kSolidRows) * ih;
    dot_ = {static_cast<float>(kDotLeft) * iw, static_cast<float>(solid_top) * ih,
            static_cast<float>(kDotLeft + kSolidRows) * iw, static_cast<float>(height_) * ih};
    glyphs_.reserve(cps.size());
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const stbtt_packedchar& p = packed[i];
        // stb offsets run downwards from the baseline, so y is negated and top and bottom swap:
        // yoff = -36 and yoff2 = 0 become y0 = 0 and y1 = 0.75.
        glyphs_.push_back({p.xoff / kBakePx, -p.yoff2 / kBakePx, p.xoff2 / kBakePx, -p.yoff / kBakePx,
                           static_cast<float>(p.x0) * iw, static_cast<float>(p.y0) * ih, static_cast<float>(p.x1) * iw,
                           static_cast<float>(p.y1) * ih, p.xadvance / kBakePx});
        // glyphs_ is filled in the order of cps, so i is also the glyph's position there.
        index_.emplace(static_cast<char32_t>(cps[i]), i);
    }
    const auto box = index_.find(kBoxGlyph);
    fallback_ = box != index_.end() ? box->second : index_.at(U'?');
    return true;
}

const FontAtlas::Glyph& FontAtlas::glyph_for(char32_t cp) const {
    // Needs a loaded atlas, as glyphs_ is otherwise empty; the public text methods check loaded()
    // before they get here.
    const auto it = index_.find(cp);
    return glyphs_[it != index_.end() ? it->second : fallback_];
}

float FontAtlas::line_height(float size_px) const { return (ascent_ - descent_ + line_gap_) * size_px; }

// Sums advances at font size 1 over [begin, end), which must not contain more than one line.
float FontAtlas::line_width(const std::vector<char32_t>& cps, std::size_t begin, std::size_t end) const {
    float w = 0.0f;
    for (std::size_t i = begin; i < end; ++i) {
        if (!is_control(cps[i])) w += glyph_for(cps[i]).advance;
    }
    return w;
}

float FontAtlas::text_width(std::string_view utf8, float size_px) const {
    if (!loaded()) return 0.0f;
    const std::vector<char32_t> cps = decode_utf8(utf8);
    float widest = 0.0f;
    std::size_t begin = 0;
    for (std::size_t i = 0; i <= cps.size(); ++i) {
        // The extra step at i == cps.size() closes the last line, which has no break after it.
        // That test must come first, as cps[i] does not exist there.
        if (i == cps.size() || cps[i] == U'\n') {
            widest = std::max(widest, line_width(cps, begin, i));
            begin = i + 1;
        }
    }
    return widest * size_px;
}

void FontAtlas::fit(std::string_view utf8, float size_px, float max_width, int max_lines, std::string& out) const {
    out.clear();
    if (!loaded() || size_px <= 0.0f || max_lines < 1) return;
    constexpr char32_t kEllipsis = 0x2026;
    // Dividing the box once saves scaling every advance.
    const float limit = max_width / size_px;  // in advances at size 1
    const float ellipsis = glyph_for(kEllipsis).advance;
    std::size_t i = 0;
    for (int line = 1;; ++line) {
        float width = 0.0f;
        std::size_t keep = out.size();  // where the line ends if "…" must follow
        bool cut = false;
        while (i < utf8.size() && utf8[i] != '\n') {
            const char32_t cp = next_code_point(utf8, i);
            const float advance = is_control(cp) ? 0.0f : glyph_for(cp).advance;
            // With limit 2, an ellipsis of 1 and letters of 0.6, "abcd" is cut at d (2.4). keep
            // was last set after a (0.6 + 1), since b would need 2.2, so the line becomes "a…".
            if (width + advance > limit) {
                cut = true;
                break;
            }
            width += advance;
            append_utf8(cp, out);
            if (width + ellipsis <= limit) keep = out.size();
        }
        if (cut) {  // the rest of this line is not shown: on to the next break
            // i is already past the character that did not fit, which is dropped along with the
            // rest of its line.
            const std::size_t next = utf8.find('\n', i);
            i = next == std::string_view::npos ? utf8.size() : next;
        }
        // Here i is either at the end of the text or on a line break, so this means another line
        // follows, even an empty one.
        const bool more = i < utf8.size();
        if (cut || (more && line == max_lines)) {
            out.resize(keep);
            // When the ellipsis alone is too wide, keep never moved from the line's start, so a
            // cut line ends up empty.
            if (ellipsis <= limit) append_utf8(kEllipsis, out);
        }
        if (!more || line == max_lines) return;
        ++i;  // the line break
        out.push_back('\n');
    }
}

void FontAtlas::layout(std::string_view utf8, float size_px, int align, std::vector<GlyphQuad>& out) const {
    if (!loaded() || size_px <= 0.0f) return;
    const std::vector<char32_t> cps = decode_utf8(utf8);
    const float step = line_height(1.0f);
    float baseline = 0.0f;
    std::size_t begin = 0;
    for (std::size_t end = 0; end <= cps.size(); ++end) {
        // As in text_width(), the end of the text closes the last line.
        if (end != cps.size() && cps[end] != U'\n') continue;
        const float width = line_width(cps, begin, end);
        float pen = align < 0 ? 0.0f : (align == 0 ? -0.5f * width : -width);
        for (std::size_t i = begin; i < end; ++i) {
            if (is_control(cps[i])) continue;
            const Glyph& g = glyph_for(cps[i]);
            // Glyphs without an area, such as a space, give no quad but still move the pen.
            if (g.x1 > g.x0 && g.y1 > g.y0) {
                out.push_back({(pen + g.x0) * size_px, (baseline + g.y0) * size_px, (pen + g.x1) * size_px,
                               (baseline + g.y1) * size_px, g.s0, g.t0, g.s1, g.t1});
            }
            pen += g.advance;
        }
        // y points up, so each further line has a lower baseline. An empty line takes its full
        // step too.
        baseline -= step;
        begin = end + 1;
    }
}

}  // namespace ga::gfx
