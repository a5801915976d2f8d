/*
 * Exercises a FontAtlas from loading through to its mip levels: the coverage texels it bakes, the
 * widths and quads it computes from text, the cutting of text to a box, and the halved levels. The
 * fixture tests read an atlas shared by their suite through a const reference, so none of them can
 * disturb the next. Tests of loading, of an unloaded atlas and of mip levels build their own
 * instead. Most expectations compare two results from the same font, so they hold without knowing
 * its metrics.
 */
#include "engine/render_gl/font_atlas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#include "engine/render_gl/coverage_mips.hpp"
#include "font_suite.hpp"
#include "support/case_name.hpp"

namespace ga::gfx {
namespace {

// gtest runs the inherited suite setup and teardown once for each suite derived from this class,
// so the parameterised suites below each bake and free an atlas in turn. layout() returns a new
// vector on each call, which lets a test keep two layouts side by side.
class FontAtlasTest : public test::FontSuite {
protected:
    static std::vector<GlyphQuad> layout(std::string_view text, float size, int align) {
        std::vector<GlyphQuad> quads;
        font().layout(text, size, align, quads);
        return quads;
    }
};

TEST(FontAtlasLoad, MissingFileNamesThePath) {
    FontAtlas font;
    std::string error;
    EXPECT_FALSE(font.load("/nonexistent/NoSuchFont.ttf", error));
    EXPECT_NE(error.find("/nonexistent/NoSuchFont.ttf"), std::string::npos) << error;
    EXPECT_FALSE(font.loaded());
    // Measuring must still work after a failed load: the width is exactly zero, not a read of
    // metrics that were never filled in.
    EXPECT_EQ(font.text_width("abc", 20), 0.0f);
}

TEST(FontAtlasLoad, NonFontFileIsRefused) {
    FontAtlas font;
    std::string error;
    // This source file exists and can be read, so the refusal has to come from its contents and
    // not from opening it. The path is the one given to the compiler, so the test must run where
    // that path still resolves.
    EXPECT_FALSE(font.load(__FILE__, error));
    EXPECT_NE(error.find("not a TrueType font"), std::string::npos) << error;
}

TEST_F(FontAtlasTest, BakesAsciiAndLatin1WithCoverage) {
    for (char32_t cp = 0x20; cp < 0x7F; ++cp) EXPECT_TRUE(font().has_glyph(cp)) << static_cast<int>(cp);
    // The euro sign (U+20AC) and the ellipsis (U+2026) lie outside Latin-1 and must be baked as
    // extras; text cut to a box ends in the ellipsis.
    for (char32_t cp : {U'é', U'Ü', U'ß', U'ñ', U'¿', U'€', U'…'}) EXPECT_TRUE(font().has_glyph(cp));
    // One byte per texel with no padding between rows. The tests below index the buffer as y *
    // width + x and depend on this.
    ASSERT_EQ(font().coverage().size(),
              static_cast<std::size_t>(font().atlas_width()) * static_cast<std::size_t>(font().atlas_height()));
    const auto lit = std::count_if(font().coverage().begin(), font().coverage().end(), [](auto v) { return v > 0; });
    // A loose floor that tells a baked atlas from a blank one of the right size.
    EXPECT_GT(lit, 10000);
}

TEST_F(FontAtlasTest, WidthGrowsWithTextAndScalesWithSize) {
    EXPECT_EQ(font().text_width("", 30), 0.0f);
    const float w20 = font().text_width("Grab Arena", 20);
    EXPECT_GT(w20, 0.0f);
    EXPECT_NEAR(font().text_width("Grab Arena", 40), 2 * w20, 1e-3f);
    // Three letters each, so only different advances per glyph can make the widths differ.
    EXPECT_GT(font().text_width("WWW", 20), font().text_width("iii", 20));
    EXPECT_GT(font().text_width("Grab Arena!", 20), w20);
}

TEST_F(FontAtlasTest, MultiLineWidthIsTheWidestLine) {
    // Lines are measured apart: the newline adds no width, and the shorter line is not added to
    // the longer one.
    EXPECT_NEAR(font().text_width("short\nmuch longer line", 24), font().text_width("much longer line", 24), 1e-3f);
}

TEST_F(FontAtlasTest, UnknownCodePointsDrawAsABox) {
    EXPECT_FALSE(font().has_glyph(0x4E2D));
    const auto cjk = layout("\xE4\xB8\xAD", 32, -1);  // U+4E2D
    const auto box = layout("\xE2\x96\xA1", 32, -1);  // U+25A1 itself
    ASSERT_EQ(cjk.size(), 1u);
    ASSERT_EQ(box.size(), 1u);
    // Equal top left texture coordinates show that both quads sample the same baked glyph; their
    // positions would not prove that.
    EXPECT_FLOAT_EQ(cjk[0].s0, box[0].s0);
    EXPECT_FLOAT_EQ(cjk[0].t0, box[0].t0);
    // A character without a glyph still takes up room, so text after it does not land on the box.
    EXPECT_GT(font().text_width("\xE4\xB8\xAD", 32), 0.0f);
}

TEST_F(FontAtlasTest, MalformedBytesDrawTheReplacementCharacter) {
    // 0xFF can never occur in valid UTF-8. One bad byte gives one replacement quad.
    const auto bad = layout("\xFF", 32, -1);
    const auto replacement = layout("\xEF\xBF\xBD", 32, -1);  // U+FFFD
    ASSERT_EQ(bad.size(), 1u);
    ASSERT_EQ(replacement.size(), 1u);
    EXPECT_FLOAT_EQ(bad[0].s0, replacement[0].s0);
    EXPECT_FLOAT_EQ(bad[0].t0, replacement[0].t0);
}

TEST_F(FontAtlasTest, SpacesAndControlsMakeNoQuads) {
    EXPECT_EQ(layout("a b", 20, -1).size(), 2u);
    // The tab and the carriage return are skipped as ink, leaving only the quads of a and b.
    EXPECT_EQ(layout("a\tb\r", 20, -1).size(), 2u);
}

struct AlignCase {
    int align;
    float expected_left_factor;  // where the line starts, in text widths from the anchor
};

class FontAlignment : public FontAtlasTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(FontAlignment, LinesSitOnTheAnchorAsAligned) {
    const float size = 36;
    const std::string text = "Hello";
    const float width = font().text_width(text, size);
    const auto quads = layout(text, size, GetParam().align);
    // Every letter of the text has ink, so there is one quad for each. Stopping here on a mismatch
    // also keeps min_element and max_element from being dereferenced on an empty range.
    ASSERT_EQ(quads.size(), text.size());
    const float left = std::min_element(quads.begin(), quads.end(), [](auto& a, auto& b) { return a.x0 < b.x0; })->x0;
    const float right = std::max_element(quads.begin(), quads.end(), [](auto& a, auto& b) { return a.x1 < b.x1; })->x1;
    // If the width were 90, align 0 would start at -45 and end at 45, while align 1 would start at
    // -90 and end on the anchor.
    const float start = GetParam().expected_left_factor * width;
    // Ink starts a little after the pen and ends a little before the advance.
    EXPECT_NEAR(left, start, 0.1f * size);
    EXPECT_NEAR(right, start + width, 0.1f * size);
    for (const GlyphQuad& q : quads) {
        // y grows upwards, so y0 is the lower edge; ascent bounds the top of the ink and descent
        // the bottom.
        EXPECT_LT(q.y0, q.y1);
        EXPECT_LE(q.y1, font().ascent(size) + 1e-3f);
        EXPECT_GE(q.y0, font().descent(size) - 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(Alignments, FontAlignment,
                         ::testing::Values(AlignCase{-1, 0.0f}, AlignCase{0, -0.5f}, AlignCase{1, -1.0f}));

TEST_F(FontAtlasTest, LaterLinesGoDownByTheLineHeight) {
    const auto quads = layout("A\nA", 30, -1);
    ASSERT_EQ(quads.size(), 2u);
    // Both lines hold the same letter, so its shape cancels out and only the step between lines is
    // left. The second line has the smaller y, which makes the difference positive.
    EXPECT_NEAR(quads[0].y0 - quads[1].y0, font().line_height(30), 1e-3f);
    EXPECT_GT(font().line_height(30), 30 * 0.99f);
}

TEST_F(FontAtlasTest, SolidBlockIsFullCoverage) {
    // solid_s() and solid_t() are fractions of the atlas size. In an atlas 512 wide, 0.25 would be
    // column 128.
    const int x = static_cast<int>(font().solid_s() * static_cast<float>(font().atlas_width()));
    const int y = static_cast<int>(font().solid_t() * static_cast<float>(font().atlas_height()));
    // The texel under the sample point and its neighbours, which bilinear filtering reads.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const std::size_t i = static_cast<std::size_t>(y + dy) * static_cast<std::size_t>(font().atlas_width()) +
                                  static_cast<std::size_t>(x + dx);
            EXPECT_EQ(font().coverage()[i], 255) << dx << ", " << dy;
        }
    }
}

// The canvas particles' dot: opaque at its centre, fading at its rim, clear
// at its corners, and clear between it and the solid block (mipmaps read there).
TEST_F(FontAtlasTest, TheDotIsFullInsideSoftAtItsRimAndClearAround) {
    const FontAtlas::TexBox& d = font().dot();
    const auto w = static_cast<float>(font().atlas_width()), h = static_cast<float>(font().atlas_height());
    const auto at = [&](float s, float t) {
        // The row is cut to a whole number before it is multiplied by the width; multiplying first
        // would let the fraction of a row shift the column. s and t must stay below 1.
        return font().coverage()[static_cast<std::size_t>(t * h) * static_cast<std::size_t>(font().atlas_width()) +
                                 static_cast<std::size_t>(s * w)];
    };
    const float cs = 0.5f * (d.s0 + d.s1), ct = 0.5f * (d.t0 + d.t1);
    ASSERT_GT(d.s1, d.s0);
    ASSERT_GT(d.t1, d.t0);
    EXPECT_EQ(at(cs, ct), 255);
    // A tenth of the way in on the middle row falls on the soft edge, so the coverage must be
    // partial.
    const std::uint8_t rim = at(d.s0 + 0.1f * (d.s1 - d.s0), ct);
    EXPECT_GT(rim, 0);
    EXPECT_LT(rim, 255);
    EXPECT_EQ(at(d.s0, d.t0), 0);
    // Half a dot's width left of its box. The last check puts the solid block on that same side,
    // so this samples the gap between the two.
    EXPECT_EQ(at(d.s0 - 0.5f * (d.s1 - d.s0), ct), 0) << "a gap before the dot";
    EXPECT_GT(d.s0, font().solid_s());
}

TEST_F(FontAtlasTest, GlyphTexturesAreInsideTheAtlasTopRowFirst) {
    for (const GlyphQuad& q : layout("Ag\xC3\xA9", 40, -1)) {
        EXPECT_GE(q.s0, 0.0f);
        EXPECT_LE(q.s1, 1.0f);
        EXPECT_LT(q.s0, q.s1);
        // t grows down the atlas while y grows up, so the texture's t0 goes with the quad's y1.
        EXPECT_LT(q.t0, q.t1) << "t0 belongs to the top of the glyph";
    }
}

// ---- cutting text to a box ----

// Box widths are given in widths of "W", so the cases hold whatever the
// font's metrics.
struct FitCase {
    // Becomes part of the gtest name, so it must be unique and made of letters and digits.
    const char* name;
    std::string text;
    float width_in_w;
    int lines;
    std::string expected;  // "" when the cut depends on the font: then checked line by line
};

// U+2026 is three bytes in UTF-8, so taking it off a cut line removes size() bytes, not one.
const std::string kEllipsis = "\xE2\x80\xA6";

// The ellipsis also stands for lines left out: in TwoLineBox, Bob fits but is marked because Cid
// has no row. The bad byte strings are split into pieces because a hex escape would otherwise
// swallow the B after it as another digit. Their final 0xC3 is a lead byte with nothing following.
std::vector<FitCase> fit_cases() {
    return {
        {"FitsAsItIs", "Ann", 10, 1, "Ann"},
        {"ExactlyTheBoxWide", "WWWWW", 5, 1, "WWWWW"},
        {"TooWideEndsInAnEllipsis", "WWWWWWWWWWWW", 5, 1, ""},
        {"BadBytesBecomeReplacementCharacters",
         "A\xFF"
         "B\xC3",
         10, 1,
         "A\xEF\xBF\xBD"
         "B\xEF\xBF\xBD"},
        {"OneLineBoxShowsTheFirstLineAndMarksTheRest", "Ann\nBob", 10, 1, "Ann" + kEllipsis},
        {"TwoLineBox", "Ann\nBob\nCid", 10, 2, "Ann\nBob" + kEllipsis},
        {"EveryLineCutOnItsOwn", "WWWWWWWWWWWW\nAnn", 5, 2, ""},
        {"AllLinesFit", "Ann\nBob", 10, 3, "Ann\nBob"},
    };
}

class FontFitTest : public FontAtlasTest, public ::testing::WithParamInterface<FitCase> {};

TEST_P(FontFitTest, KeepsWhatFitsTheBoxAsValidText) {
    const FitCase& c = GetParam();
    const float size = 20;
    const float width = c.width_in_w * font().text_width("W", size) + 0.01f;  // a hair more, for rounding
    // Old contents show that fit() replaces the output and does not append to it.
    std::string out = "stale";
    font().fit(c.text, size, width, c.lines, out);
    if (!c.expected.empty()) {
        EXPECT_EQ(out, c.expected);
    }
    EXPECT_LE(font().text_width(out, size), width) << out;
    EXPECT_LE(static_cast<int>(std::count(out.begin(), out.end(), '\n')), c.lines - 1);
    if (!c.expected.empty()) return;
    // Each line shown is the start of its line of the text, and "…" if cut.
    std::size_t from = 0, at = 0;
    // Walks the output and the source in step, one line each. min() turns npos on a last line into
    // the string's size, and the + 1 then moves past it and ends the loop. For the source of
    // twelve Ws, a newline and Ann, src_end is 12 and then 16, so at goes 0, 13, 17 and stops.
    while (from <= out.size() && at <= c.text.size()) {
        const std::size_t end = std::min(out.find('\n', from), out.size());
        const std::size_t src_end = std::min(c.text.find('\n', at), c.text.size());
        std::string line = out.substr(from, end - from);
        const std::string source = c.text.substr(at, src_end - at);
        if (line != source) {
            ASSERT_TRUE(line.ends_with(kEllipsis)) << line;
            line.resize(line.size() - kEllipsis.size());
            EXPECT_TRUE(source.starts_with(line)) << line;
            // The line is all Ws here, so bytes are letters: in a box five Ws wide, at least three
            // must remain beside the ellipsis.
            EXPECT_GE(line.size(), 3u) << "cut close to the edge, not far before it";
        }
        from = end + 1;
        at = src_end + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, FontFitTest, ::testing::ValuesIn(fit_cases()), test::CaseName{});

TEST_F(FontAtlasTest, AHugeBrokenTextIsCutToAFewLetters) {
    std::string huge(100 * 1024, 'W');
    // The first newline is at 7 and the first bad byte at 3, so the first line holds a bad byte
    // and is followed by many more lines.
    for (std::size_t i = 7; i < huge.size(); i += 997) huge[i] = '\n';
    for (std::size_t i = 3; i < huge.size(); i += 1009) huge[i] = static_cast<char>(0xFE);
    std::string out;
    const float size = 17;
    const float width = 98;
    font().fit(huge, size, width, 1, out);
    EXPECT_LE(font().text_width(out, size), width);
    // The result is bounded by the box, however long the input is.
    EXPECT_LT(out.size(), 64u);
    EXPECT_TRUE(out.ends_with(kEllipsis));
    EXPECT_NE(out.find("\xEF\xBF\xBD"), std::string::npos) << "the bad byte at 3 shows as U+FFFD";
}

TEST(FontFitEmpty, AnAtlasThatFailedToLoadKeepsNothing) {
    FontAtlas font;
    std::string out = "stale";
    // load() was never called, so there are no glyphs to fit; the stale text must still be
    // cleared.
    font.fit("Ann", 20, 100, 1, out);
    EXPECT_EQ(out, "");
}

// The renderer uploads each level as a w x h image of the level's own size
// (a short one would be read past its end), whether the loader made the
// levels ahead or the renderer has them made at its upload; the atlas's
// odd height (the solid rows under the glyphs) rounds down at each level.
TEST(FontAtlasMips, EachLevelIsTheNextHalfMadeAheadOrWhenTaken) {
    FontAtlas ahead, late;
    std::string error;
    ASSERT_TRUE(ahead.load(kDefaultFontPath, error)) << error;
    ASSERT_TRUE(late.load(kDefaultFontPath, error)) << error;
    ahead.make_mip_levels();
    const std::vector<std::vector<std::uint8_t>> made = ahead.take_mip_levels();
    // No levels were made beforehand on this atlas, so taking them has to build them.
    const std::vector<std::vector<std::uint8_t>> taken = late.take_mip_levels();
    ASSERT_EQ(made.size(), static_cast<std::size_t>(FontAtlas::kMipLevels));
    EXPECT_TRUE(made == taken);
    int w = ahead.atlas_width(), h = ahead.atlas_height();
    std::vector<std::uint8_t> above = ahead.coverage();
    for (const std::vector<std::uint8_t>& level : made) {
        // halve_coverage() takes the size of the level above, so it must run before w and h are
        // halved. A height of 5 would go to 2 and then to 1, where max() holds it.
        const std::vector<std::uint8_t> expected = halve_coverage(above, w, h);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        EXPECT_EQ(level.size(), static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        EXPECT_TRUE(level == expected);
        above = level;
    }
    EXPECT_TRUE(ahead.take_mip_levels() == made) << "taken again, they are made again";

    FontAtlas empty;
    // An unloaded atlas gives no levels at all, not a list of empty ones.
    EXPECT_TRUE(empty.take_mip_levels().empty());
}

}  // namespace
}  // namespace ga::gfx
